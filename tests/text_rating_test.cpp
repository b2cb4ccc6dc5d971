#include "page_style/text_rating.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace colvane {
namespace {

/// Text of a shown colour on a background, as the reading gives it.
TextElement Text(HexColor shown, HexColor background = 0xFFFFFF) {
    TextElement element;
    element.color = shown;
    element.shownColor = shown;
    element.surroundingColor = shown;
    element.background = background;
    return element;
}

TextElement Large(TextElement element) {
    element.large = true;
    element.fontSize = 24.0;
    return element;
}

/// A link among text of the colour `around`.
TextElement Link(TextElement element, HexColor around, bool underline) {
    element.link = true;
    element.underline = underline;
    element.surroundingColor = around;
    return element;
}

TextElement Flagged(TextElement element, TextFlags flags) {
    element.flags = flags;
    return element;
}

/// Black text at the alpha, composited over white as the reading composites it.
TextElement Translucent(double alpha, HexColor shown) {
    TextElement element = Text(shown);
    element.color = 0x000000;
    element.alpha = alpha;
    return element;
}

TextRatingOptions Options(ContrastLevel level, bool strictLinks = false,
                          ColorVision vision = ColorVision::Normal) {
    return {level, vision, strictLinks};
}

struct RatingCase {
    const char* name;
    TextElement element;
    TextRatingOptions options;
    double needed;
    bool linkCounts;
    Verdict verdict;
};
class TextRatingTest : public ::testing::TestWithParam<RatingCase> {};

TEST_P(TextRatingTest, TheShownColourAgainstTheTargetOfItsSize) {
    const RatingCase& c = GetParam();
    const TextRating rating = RateTextElement(c.element, c.options);
    EXPECT_DOUBLE_EQ(rating.needed, c.needed);
    EXPECT_EQ(rating.linkCounts, c.linkCounts);
    EXPECT_EQ(rating.verdict, c.verdict);
}

constexpr Verdict kPass = Verdict::Pass;
constexpr Verdict kFail = Verdict::Fail;
constexpr Verdict kReview = Verdict::Review;
constexpr ContrastLevel kAa = ContrastLevel::AA;
constexpr ContrastLevel kAaa = ContrastLevel::AAA;

// On white: #767676 is 4.54:1 and #777777 4.48:1; #595959 7.00:1 and #5a5a5a 6.90:1; #949494
// 3.03:1 and #959595 2.995:1. #0000ee is 9.40:1 on white but 2.23:1 against black text.
INSTANTIATE_TEST_SUITE_P(
    Elements, TextRatingTest,
    ::testing::Values(
        RatingCase{"BodyTextJustAboveAa", Text(0x767676), Options(kAa), 4.5, false, kPass},
        RatingCase{"BodyTextJustBelowAa", Text(0x777777), Options(kAa), 4.5, false, kFail},
        RatingCase{"BodyTextAtAaa", Text(0x595959), Options(kAaa), 7.0, false, kPass},
        RatingCase{"BodyTextJustBelowAaa", Text(0x5A5A5A), Options(kAaa), 7.0, false, kFail},
        RatingCase{"LargeTextJustAboveThree", Large(Text(0x949494)), Options(kAa), 3.0, false,
                   kPass},
        RatingCase{"LargeTextJustBelowThree", Large(Text(0x959595)), Options(kAa), 3.0, false,
                   kFail},
        RatingCase{"LargeTextAtAaaNeedsFourAndAHalf", Large(Text(0x949494)), Options(kAaa), 4.5,
                   false, kFail},
        RatingCase{"LargeTextAtAaa", Large(Text(0x767676)), Options(kAaa), 4.5, false, kPass},
        RatingCase{"DarkBackground", Text(0xFFFFFF, 0x767676), Options(kAa), 4.5, false, kPass},
        RatingCase{"LinkWithoutUnderlineTooCloseToItsText", Link(Text(0x0000EE), 0x000000, false),
                   Options(kAa), 4.5, true, kFail},
        RatingCase{"LinkWithoutUnderlineApartFromItsText", Link(Text(0x767676), 0x000000, false),
                   Options(kAa), 4.5, true, kPass},
        RatingCase{"UnderlinedLinkNeedNotStandApart", Link(Text(0x0000EE), 0x000000, true),
                   Options(kAa), 4.5, false, kPass},
        RatingCase{"StrictLinksHoldUnderlinedOnesToo", Link(Text(0x0000EE), 0x000000, true),
                   Options(kAa, true), 4.5, true, kFail},
        RatingCase{"LinkFallsShortOfTheBackground", Link(Text(0x777777), 0xFFFFFF, true),
                   Options(kAa), 4.5, false, kFail},
        RatingCase{"FlaggedNeverFails", Flagged(Text(0xFFFFFF), kTextOverImage), Options(kAa), 4.5,
                   false, kReview},
        RatingCase{"FlaggedNeverPasses", Flagged(Text(0x000000), kTextShadowed), Options(kAa), 4.5,
                   false, kReview},
        RatingCase{"FlaggedLinkIsReviewed",
                   Flagged(Link(Text(0x0000EE), 0x000000, false), kTextPositioned), Options(kAa),
                   4.5, true, kReview},
        // Black at 45% over white shows as #8c8c8c, 3.37:1; at 75% as #404040, 10.4:1.
        RatingCase{"TranslucentTextByWhatItShows", Translucent(0.45, 0x8C8C8C), Options(kAa), 4.5,
                   false, kFail},
        RatingCase{"OpaqueEnoughText", Translucent(0.75, 0x404040), Options(kAa), 4.5, false,
                   kPass},
        // Red on black: 5.25:1 for normal vision, far darker for a protan reader.
        RatingCase{"ProtanSeesRedDark", Text(0xFF0000, 0x000000),
                   Options(kAa, false, ColorVision::Protan), 4.5, false, kFail},
        RatingCase{"NormalVisionSeesRedBright", Text(0xFF0000, 0x000000), Options(kAa), 4.5, false,
                   kPass}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(TextRating, FiguresOfBothRatios) {
    const TextRating rating = RateTextElement(Link(Text(0x0000EE), 0x000000, false), Options(kAa));
    EXPECT_NEAR(rating.ratio, 9.40, 0.01);
    EXPECT_TRUE(rating.meets);
    EXPECT_NEAR(rating.linkRatio, 2.23, 0.01);
    EXPECT_FALSE(rating.linkMeets);
}

TEST(TextRating, CountsTheFailingElementsButNotTheFlaggedOnes) {
    const std::vector<TextElement> elements{Text(0x000000), Text(0xBBBBBB),
                                            Flagged(Text(0xCCCCCC), kTextTranslucent),
                                            Link(Text(0x0000EE), 0x000000, false)};
    EXPECT_EQ(CountFailingElements(elements, Options(kAa)), 2u);
    EXPECT_EQ(CountFailingElements({}, Options(kAa)), 0u);
}

}  // namespace
}  // namespace colvane
