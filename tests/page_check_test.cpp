#include "check/page_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "check/fix_check.h"
#include "check/note_text.h"
#include "check/report.h"
#include "html_import/file_error.h"
#include "scheme/body_tag_writer.h"
#include "tests/json_lines.h"

namespace colvane::check {
namespace {

using testing::JsonLines;
using testing::KeysOf;
using Json = nlohmann::ordered_json;

/// A page's colours, its links told apart from the text by colour alone.
PageColors Page(HexColor back, HexColor text, HexColor link, HexColor vlink, HexColor alink) {
    PageColors page;
    page.colors = {back, text, link, vlink, alink};
    page.linkUnderlined = {false, false, false};
    return page;
}

PageSchemes Light(PageColors page) {
    PageSchemes schemes;
    schemes.light = page;
    schemes.dark = std::move(page);
    return schemes;
}

PageSchemes Both(PageColors light, PageColors dark) {
    PageSchemes schemes;
    schemes.light = std::move(light);
    schemes.dark = std::move(dark);
    schemes.hasDarkScheme = true;
    return schemes;
}

CheckOptions Options(ContrastLevel level, ColorVision vision = ColorVision::Normal,
                     bool fix = false) {
    CheckOptions options;
    options.level = level;
    options.vision = vision;
    options.fix = fix;
    return options;
}

CheckOptions Fixing(ContrastLevel level = ContrastLevel::AA) {
    CheckOptions options = Options(level, ColorVision::Normal, true);
    options.strictLinks = true;
    return options;
}

bool Holds(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// ---- Rating ---------------------------------------------------------------------------------

struct RatingCase {
    const char* name;
    PageColors page;
    CheckOptions options;
    bool passes;
    std::vector<bool> meets;     // the seven pairs in panel order
    std::vector<bool> required;  // the same
};
class RatingTest : public ::testing::TestWithParam<RatingCase> {};

TEST_P(RatingTest, EachPairThatCountsAgainstTheTargetOfTheLevel) {
    const RatingCase& c = GetParam();
    const PageCheck check = RatePage(Light(c.page), c.options);
    ASSERT_EQ(check.schemes.size(), 1u);
    const SchemeCheck& rated = check.schemes[0];
    EXPECT_EQ(rated.passes, c.passes);
    std::vector<bool> meets;
    for (const PairRating& rating : rated.pairs) meets.push_back(rating.meets);
    EXPECT_EQ(meets, c.meets);
    EXPECT_EQ(std::vector<bool>(rated.required.begin(), rated.required.end()), c.required);
    EXPECT_FALSE(check.fix.has_value());
}

PageColors Underlined(PageColors page, std::array<bool, 3> underlined) {
    page.linkUnderlined = underlined;
    return page;
}

CheckOptions StrictLinks() {
    CheckOptions options;
    options.strictLinks = true;
    return options;
}

const std::vector<bool> kAllCount{true, true, true, true, true, true, true};

// Grey #767676 is 4.54:1 on white and 4.62:1 against black; #777777 is 4.48:1 on white; #595959
// is 7.00:1 on white and 3.00:1 against black, just below. #0000ee is 2.23:1 against black.
INSTANTIATE_TEST_SUITE_P(
    Pages, RatingTest,
    ::testing::Values(RatingCase{"LinksJustAboveAa",
                                 Page(0xFFFFFF, 0x000000, 0x767676, 0x767676, 0x767676),
                                 {},
                                 true,
                                 {true, true, true, true, true, true, true},
                                 kAllCount},
                      RatingCase{"OneLinkJustBelowAa",
                                 Page(0xFFFFFF, 0x000000, 0x767676, 0x777777, 0x767676),
                                 {},
                                 false,
                                 {true, true, false, true, true, true, true},
                                 kAllCount},
                      RatingCase{"AaaAsksSevenOfTheBackPairsOnly",
                                 Page(0xFFFFFF, 0x000000, 0x767676, 0x595959, 0x767676),
                                 Options(ContrastLevel::AAA),
                                 false,
                                 {true, false, true, false, true, false, true},
                                 kAllCount},
                      RatingCase{"BrowserDefaultsWithoutUnderlineFallShortAtAa",
                                 Underlined(PageColors{}, {false, false, false}),
                                 {},
                                 false,
                                 {true, true, true, false, false, false, true},
                                 kAllCount},
                      // Pure red and green links on black text: far apart for normal vision, the
                      // same grey for an achromat.
                      RatingCase{"AchromatSeesOnlyLuminance",
                                 Page(0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0xFF0000),
                                 Options(ContrastLevel::AA, ColorVision::Achromat),
                                 false,
                                 {true, true, true, true, true, false, true},
                                 kAllCount},
                      RatingCase{"UnderlinedLinksNeedNotStandApartFromTheText",
                                 Underlined(Page(0xFFFFFF, 0x000000, 0x0000EE, 0x0000EE, 0x767676),
                                            {true, true, true}),
                                 {},
                                 true,
                                 {true, true, true, true, false, false, true},
                                 {true, true, true, true, false, false, false}},
                      RatingCase{"OnlyTheStateWithoutAnUnderlineCounts",
                                 Underlined(Page(0xFFFFFF, 0x000000, 0x0000EE, 0x0000EE, 0x767676),
                                            {true, false, true}),
                                 {},
                                 false,
                                 {true, true, true, true, false, false, true},
                                 {true, true, true, true, false, true, false}},
                      RatingCase{"StrictLinksCountThemAlways",
                                 Underlined(Page(0xFFFFFF, 0x000000, 0x0000EE, 0x0000EE, 0x767676),
                                            {true, true, true}),
                                 StrictLinks(),
                                 false,
                                 {true, true, true, true, false, false, true},
                                 kAllCount}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Rating, FiguresAreThoseOfTheSimulatedLightBeforeRounding) {
    const PageColors page = Page(0xFFFFFF, 0x000000, 0xFF0000, 0x008000, 0x0000FF);
    for (ColorVision vision : {ColorVision::Normal, ColorVision::Protan, ColorVision::Tritan}) {
        const SchemeCheck rated =
            RateScheme(PageScheme::Light, page, Options(ContrastLevel::AA, vision));
        const auto luminance = [&](ColorRole role) {
            const std::array<double, 3> seen = SimulateColorVisionLinear(
                SwapRedBlue(static_cast<std::uint32_t>(page.colors[RoleIndex(role)])), vision);
            return LuminanceOfLinear(seen[0], seen[1], seen[2]);
        };
        for (const PairRating& rating : rated.pairs) {
            EXPECT_DOUBLE_EQ(rating.ratio, LuminanceRatio(luminance(rating.pair->foreground),
                                                          luminance(rating.pair->background)));
        }
    }
    // Normal vision rates the colours themselves.
    EXPECT_DOUBLE_EQ(RateScheme(PageScheme::Light, page, {}).pairs[1].ratio,
                     ContrastRatio(0x0000FF, 0xFFFFFF));
}

// ---- Schemes and verdicts --------------------------------------------------------------------

struct SchemesCase {
    const char* name;
    bool hasDarkScheme;
    SchemeChoice choice;
    std::vector<PageScheme> rated;
};
class SchemesTest : public ::testing::TestWithParam<SchemesCase> {};

TEST_P(SchemesTest, TheDarkSchemeWhereThePageHasOneOrWhereAsked) {
    const SchemesCase& c = GetParam();
    const PageColors light = Page(0xFFFFFF, 0x000000, 0x767676, 0x767676, 0x767676);
    const PageColors dark = Page(0x121212, 0xEEEEEE, 0x9E9EFF, 0xD0ADF0, 0xFF9E9E);
    PageSchemes read = Both(light, c.hasDarkScheme ? dark : light);
    read.hasDarkScheme = c.hasDarkScheme;
    CheckOptions options;
    options.schemes = c.choice;
    const PageCheck check = RatePage(read, options);
    std::vector<PageScheme> rated;
    for (const SchemeCheck& scheme : check.schemes) {
        rated.push_back(scheme.scheme);
        EXPECT_EQ(scheme.page.colors,
                  (scheme.scheme == PageScheme::Dark ? read.dark : read.light).colors);
    }
    EXPECT_EQ(rated, c.rated);
    EXPECT_EQ(check.hasDarkScheme, c.hasDarkScheme);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, SchemesTest,
    ::testing::Values(
        SchemesCase{"LightOnlyPage", false, SchemeChoice::Both, {PageScheme::Light}},
        SchemesCase{"BothSchemes", true, SchemeChoice::Both, {PageScheme::Light, PageScheme::Dark}},
        SchemesCase{"LightAsked", true, SchemeChoice::Light, {PageScheme::Light}},
        SchemesCase{"DarkAsked", true, SchemeChoice::Dark, {PageScheme::Dark}},
        SchemesCase{"DarkOfALightOnlyPage", false, SchemeChoice::Dark, {PageScheme::Dark}}),
    [](const auto& test) { return std::string(test.param.name); });

struct VerdictCase {
    const char* name;
    PageColors light;
    PageColors dark;
    Verdict light_verdict;
    Verdict dark_verdict;
    Verdict page;
};
class VerdictTest : public ::testing::TestWithParam<VerdictCase> {};

PageColors Reviewed(PageColors page, std::vector<ReviewReason> reasons) {
    page.review = std::move(reasons);
    return page;
}

const PageColors kGood = Page(0xFFFFFF, 0x000000, 0x767676, 0x767676, 0x767676);
const PageColors kBad = Page(0xFFFFFF, 0x000000, 0x777777, 0x767676, 0x767676);

TEST_P(VerdictTest, ReviewInsteadOfAPassAndTheWorstSchemeForThePage) {
    const VerdictCase& c = GetParam();
    const PageCheck check = RatePage(Both(c.light, c.dark), {});
    ASSERT_EQ(check.schemes.size(), 2u);
    EXPECT_EQ(check.schemes[0].verdict(), c.light_verdict);
    EXPECT_EQ(check.schemes[1].verdict(), c.dark_verdict);
    EXPECT_EQ(check.verdict(), c.page);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, VerdictTest,
    ::testing::Values(
        VerdictCase{"BothPass", kGood, kGood, Verdict::Pass, Verdict::Pass, Verdict::Pass},
        VerdictCase{"DarkFails", kGood, kBad, Verdict::Pass, Verdict::Fail, Verdict::Fail},
        VerdictCase{"LightToReview", Reviewed(kGood, {ReviewReason::BackgroundImage}), kGood,
                    Verdict::Review, Verdict::Pass, Verdict::Review},
        VerdictCase{"FailingIsNoReview", Reviewed(kBad, {ReviewReason::Opacity}),
                    Reviewed(kGood, {ReviewReason::Filter}), Verdict::Fail, Verdict::Review,
                    Verdict::Fail}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- Fix --------------------------------------------------------------------------------------

/// A page in memory with its check; the source keeps the bytes alive.
struct Checked {
    std::string bytes;
    PageSource source;
    PageCheck check;

    Checked(std::string page, const CheckOptions& options, bool isStyleSheet = false)
        : bytes(std::move(page)) {
        source.bytes = bytes;
        source.isStyleSheet = isStyleSheet;
        check = CheckPage(source, options);
    }
    [[nodiscard]] const SchemeFix& fix() const { return check.fix->schemes.at(0); }
    [[nodiscard]] std::string result(const CheckOptions& options) const {
        return JsonLines(JsonReport("x", check, options))[0]["fix"]["result"];
    }
    /// The page read again with the block, rated as the check rates it.
    [[nodiscard]] SchemeCheck again(const CheckOptions& options) const {
        return RateScheme(PageScheme::Light, ReadSource(source, check.fix->css).light, options);
    }
};

constexpr const char* kDefaults = "<!doctype html><p>Text <a href=x>link</a>";

TEST(Fix, OnlyForAFileThatFallsShortAndItsColoursThenMeetTheTarget) {
    const CheckOptions fixing = Fixing();
    EXPECT_FALSE(Checked("<body bgcolor=#ffffff text=#000000 link=#767676 vlink=#767676 "
                         "alink=#767676>",
                         fixing)
                     .check.fix);

    const Checked page(kDefaults, fixing);
    ASSERT_TRUE(page.check.fix.has_value());
    EXPECT_EQ(page.fix().result.outcome, FixOutcome::Met);
    EXPECT_EQ(page.result(fixing), "met");
    EXPECT_EQ(page.fix().colors[RoleIndex(ColorRole::Back)], 0xFFFFFF);
    EXPECT_TRUE(page.again(fixing).passes);
    EXPECT_EQ(page.check.schemes[0].page.colors, PageColors{}.colors);  // the page's own kept
}

TEST(Fix, AimsAtTheLevelOfTheCheck) {
    // At 7:1 on white no link can also stand 3:1 from the text: text and links then meet the
    // background alone, at 7:1 and not just 4.5:1. Underlined links need no more.
    const CheckOptions strict = Fixing(ContrastLevel::AAA);
    const Checked page(kDefaults, strict);
    EXPECT_EQ(page.result(strict), "links-not-distinct");
    const SchemeCheck again = page.again(strict);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(again.pairs[i].meets) << i;

    CheckOptions underlined = strict;
    underlined.strictLinks = false;
    const Checked same(kDefaults, underlined);
    EXPECT_EQ(same.result(underlined), "met");
    EXPECT_TRUE(same.check.fix->met);
    EXPECT_TRUE(same.again(underlined).passes);
}

TEST(Fix, MidGreyBackgroundLeavesNoLinkDistinctFromTheTextUnlessItMoves) {
    const std::string grey =
        "<body bgcolor=#808080 text=#000000 link=#0000ff vlink=#0000ff alink=#0000ff>";
    CheckOptions options = Fixing();
    const Checked kept(grey, options);
    EXPECT_EQ(kept.result(options), "links-not-distinct");
    EXPECT_EQ(kept.fix().colors[RoleIndex(ColorRole::Back)], 0x808080);
    EXPECT_TRUE(kept.fix().backgroundWouldMeet);

    options.fixOptions.moveBackground = true;
    const Checked moved(grey, options);
    EXPECT_EQ(moved.fix().result.outcome, FixOutcome::BackgroundMoved);
    EXPECT_EQ(moved.result(options), "met");
    EXPECT_NE(moved.fix().colors[RoleIndex(ColorRole::Back)], 0x808080);
    EXPECT_TRUE(moved.again(options).passes);
}

TEST(Fix, NothingToChangeForNormalVisionIsNoSuccess) {
    // Dark red links meet AA for normal vision, not as a protan sees them.
    const std::string page =
        "<body bgcolor=#ffffff text=#000000 link=#d00000 vlink=#d00000 "
        "alink=#d00000>";
    CheckOptions options = Fixing();
    options.vision = ColorVision::Protan;
    ASSERT_TRUE(Checked(page, Fixing()).check.schemes[0].passes);
    const Checked checked(page, options);
    ASSERT_TRUE(checked.check.fix.has_value());
    EXPECT_EQ(checked.result(options), "not-met");
    EXPECT_TRUE(checked.check.fix->css.empty());
    EXPECT_TRUE(Holds(TextReport("x", checked.check, options, false),
                      "  修正案: 通常の色覚ではAAを満たしているため"));
}

TEST(Fix, UnderlinedLinksKeepTheirOwnColours) {
    // Grey text moves to #767676; the links that meet white need not stand apart from the text.
    const std::string grey = "<style>body{color:#aaa}</style><p>x <a href=y>y</a>";
    CheckOptions options = Fixing();
    options.strictLinks = false;
    const Checked underlined(grey, options);
    ASSERT_TRUE(underlined.check.fix.has_value());
    const std::array<HexColor, kRoleCount>& colors = underlined.fix().colors;
    EXPECT_EQ(colors[RoleIndex(ColorRole::Text)], 0x767676);
    EXPECT_EQ(colors[RoleIndex(ColorRole::Link)], 0x0000EE);
    EXPECT_EQ(colors[RoleIndex(ColorRole::Vlink)], 0x551A8B);
    // Red at 3.99:1 on white darkens only to the lightest red at 4.5:1, not as far as a red 3:1
    // from the text would have to.
    EXPECT_EQ(colors[RoleIndex(ColorRole::Alink)], 0xEE0000);
    EXPECT_TRUE(underlined.check.fix->met);
    EXPECT_TRUE(underlined.again(options).passes);

    const Checked strict(grey, Fixing());
    EXPECT_NE(strict.fix().colors[RoleIndex(ColorRole::Link)], 0x0000EE);
    EXPECT_TRUE(strict.again(Fixing()).passes);

    // Grey links: 3:1 from them would take the text to near black; underlined, the text stops at
    // the least grey that meets white.
    const std::string greyLinks = "<body text=#aaaaaa link=#767676 vlink=#767676 alink=#767676>";
    EXPECT_EQ(Checked(greyLinks, options).fix().colors[RoleIndex(ColorRole::Text)], 0x767676);
    EXPECT_LT(Checked(greyLinks, Fixing()).fix().colors[RoleIndex(ColorRole::Text)], 0x404040);
}

TEST(Fix, LockedColoursStay) {
    CheckOptions options = Fixing();
    options.fixOptions.locked[RoleIndex(ColorRole::Alink)] = true;
    const Checked checked(kDefaults, options);
    ASSERT_TRUE(checked.check.fix.has_value());
    EXPECT_EQ(checked.fix().colors[RoleIndex(ColorRole::Alink)], 0xFF0000);  // 3.99:1 stays
    EXPECT_FALSE(checked.check.fix->met);
    EXPECT_EQ(checked.result(options), "not-met");
}

TEST(Fix, OneBlockForBothSchemesWithTheDarkOneInItsMediaQuery) {
    const PageColors light = Page(0xFFFFFF, 0xAAAAAA, 0x0000EE, 0x0000EE, 0x0000EE);
    const PageColors dark = Page(0x121212, 0x555555, 0x9E9EFF, 0x9E9EFF, 0x9E9EFF);
    const CheckOptions options = Fixing();
    const PageSchemes read = Both(light, dark);
    PageCheck check = RatePage(read, options);
    ASSERT_EQ(check.schemes.size(), 2u);
    const std::string bytes = "<p>x";
    PageSource source;
    source.bytes = bytes;
    check.fix = SuggestFix(check, read, source, options);
    const PageFix& fix = *check.fix;
    ASSERT_EQ(fix.schemes.size(), 2u);
    EXPECT_EQ(fix.schemes[0].scheme, PageScheme::Light);
    EXPECT_EQ(fix.schemes[1].scheme, PageScheme::Dark);
    // The one CSS writer's block for both schemes, with one of the steps' selectors.
    const std::vector<CssSelectors>& steps = FixSelectorSteps();
    EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [&](const CssSelectors& selectors) {
        return fix.css == BuildCss(SchemeOf(fix.schemes[0].colors), SchemeOf(fix.schemes[1].colors),
                                   selectors);
    })) << fix.css;
    EXPECT_TRUE(Holds(fix.css, "color-scheme: light dark")) << fix.css;
    EXPECT_TRUE(Holds(fix.css, "@media (prefers-color-scheme: dark)")) << fix.css;
    EXPECT_TRUE(Holds(fix.css, "light-dark(")) << fix.css;
    // Each scheme's colours meet the target in their own scheme.
    for (const SchemeFix& scheme : fix.schemes) {
        PageColors page = scheme.scheme == PageScheme::Dark ? dark : light;
        page.colors = scheme.colors;
        EXPECT_TRUE(RateScheme(scheme.scheme, page, options).passes);
    }
    EXPECT_LT(fix.schemes[1].colors[RoleIndex(ColorRole::Back)], 0x404040);  // still dark
    // Without a dark scheme there is one plain block.
    PageCheck lightOnly = RatePage(Light(light), options);
    lightOnly.fix = SuggestFix(lightOnly, Light(light), source, options);
    EXPECT_FALSE(Holds(lightOnly.fix->css, "@media")) << lightOnly.fix->css;
    EXPECT_TRUE(lightOnly.fix->met);
}

TEST(Fix, TheDarkHalfOfTheBlockAppliesUnderTheDarkPreference) {
    const std::string page =
        "<style>:root body{color:#aaa} @media (prefers-color-scheme: dark) "
        "{ :root body { background: #121212; color: #444 } }</style><p>x <a href=y>y</a>";
    const CheckOptions options = Fixing();
    const Checked checked(page, options);
    if (!checked.check.hasDarkScheme) GTEST_SKIP() << "the reading knows no dark preference";
    ASSERT_EQ(checked.check.schemes.size(), 2u);
    ASSERT_TRUE(checked.check.fix.has_value());
    const PageFix& fix = *checked.check.fix;
    EXPECT_TRUE(Holds(fix.css, "@media (prefers-color-scheme: dark)")) << fix.css;
    EXPECT_TRUE(fix.met) << fix.css;
    const PageSchemes again = ReadSource(checked.source, fix.css);
    EXPECT_TRUE(RateScheme(PageScheme::Light, again.light, options).passes);
    EXPECT_TRUE(RateScheme(PageScheme::Dark, again.dark, options).passes);
    EXPECT_LT(again.dark.colors[RoleIndex(ColorRole::Back)], 0x404040);  // the dark stays dark
}

/// Pages whose own rules outweigh a plain `body` and `a:link`: the block is read again with the
/// page until it wins, and is met only where that reading meets the target.
struct StrongerCase {
    const char* name;
    std::string page;
    bool isStyleSheet;
    const char* firstRule;  // the block's first line
    bool met;
};
class StrongerRuleTest : public ::testing::TestWithParam<StrongerCase> {};

TEST_P(StrongerRuleTest, TheBlockWinsOrSaysItDoesNot) {
    const StrongerCase& c = GetParam();
    const CheckOptions options = Fixing();
    const Checked checked(c.page, options, c.isStyleSheet);
    ASSERT_EQ(checked.check.schemes[0].page.colors[RoleIndex(ColorRole::Text)], 0xAAAAAA);
    ASSERT_TRUE(checked.check.fix.has_value());
    const PageFix& fix = *checked.check.fix;
    EXPECT_EQ(fix.css.substr(0, fix.css.find('\n')), c.firstRule);
    EXPECT_EQ(fix.met, c.met);
    EXPECT_EQ(fix.applies, c.met);
    EXPECT_EQ(checked.result(options), c.met ? "met" : "overridden");
    // The proof: the page with the block, read again, shows the fix's colours and meets AA.
    const SchemeCheck again = checked.again(options);
    EXPECT_EQ(again.passes, c.met);
    EXPECT_EQ(again.page.colors == checked.fix().colors, c.met);
    const std::string text = TextReport("x", checked.check, options, false);
    EXPECT_EQ(Holds(text, "修正案（AAを満たす最小の変更"), c.met) << text;
    EXPECT_EQ(Holds(text, "ページのより強い規則"), !c.met) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, StrongerRuleTest,
    ::testing::Values(
        StrongerCase{"PlainBody", "<style>body{color:#aaa}</style><p>x", false,
                     "body { background-color: #ffffff; color: #767676; }", true},
        StrongerCase{"RootBody", "<style>:root body{color:#aaa}</style><p>x", false,
                     ":root body { background-color: #ffffff; color: #767676; }", true},
        StrongerCase{"ThemeClass",
                     "<html class=theme-dark><style>.theme-dark body{color:#aaa}</style><p>x",
                     false, ":root body { background-color: #ffffff; color: #767676; }", true},
        StrongerCase{"HtmlAttribute",
                     "<html lang=en><style>html[lang] body{color:#aaa}</style><p>x", false,
                     "html:root body { background-color: #ffffff; color: #767676; }", true},
        StrongerCase{"BodyId", "<style>body#top.page{color:#aaa}</style><body id=top class=page>",
                     false, "html:root:not(#_) body { background-color: #ffffff; color: #767676; }",
                     true},
        StrongerCase{"StyleAttribute", "<body style='color:#aaa'><p>x", false,
                     "body { background-color: #ffffff !important; color: #767676 !important; }",
                     true},
        StrongerCase{"TailwindClass",
                     "<style>.text-gray-400{--tw-text-opacity:1;color:rgb(170 170 170/"
                     "var(--tw-text-opacity))}</style><body class=text-gray-400><p>x",
                     false, ":root body { background-color: #ffffff; color: #767676; }", true},
        StrongerCase{"Important", "<style>body{color:#aaa!important}</style><p>x", false,
                     "body { background-color: #ffffff !important; color: #767676 !important; }",
                     true},
        StrongerCase{"StyleSheetFile", ":root body { color: #aaa }", true,
                     ":root body { background-color: #ffffff; color: #767676; }", true},
        // Important declarations in a layer outweigh every unlayered one: no block added at the
        // end of the page can win.
        StrongerCase{"ImportantInALayer",
                     "<style>@layer base { body { color: #aaa !important } }</style><p>x", false,
                     "body { background-color: #ffffff; color: #767676; }", false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Fix, AddedToAUtf16PageInItsOwnEncoding) {
    const std::string page = "<style>:root body{color:#aaa}</style><p>x";
    std::string utf16 = "\xFF\xFE";
    for (const char c : page) utf16 += {c, '\0'};
    const CheckOptions options = Fixing();
    const Checked checked(utf16, options);
    ASSERT_EQ(checked.check.schemes[0].page.colors[RoleIndex(ColorRole::Text)], 0xAAAAAA);
    EXPECT_TRUE(checked.check.fix->met);
    EXPECT_TRUE(checked.again(options).passes);
}

TEST(Fix, WithheldWhereColoursNeedReview) {
    PageColors page = Page(0xFFFFFF, 0xAAAAAA, 0x0000EE, 0x551A8B, 0xFF0000);
    page.review = {ReviewReason::BackgroundImage};
    const CheckOptions options = Fixing();
    PageCheck check = RatePage(Light(page), options);
    const std::string bytes = "<body text=#aaaaaa>";
    PageSource source;
    source.bytes = bytes;
    check.fix = SuggestFix(check, Light(page), source, options);
    EXPECT_TRUE(check.fix->withheld);
    EXPECT_TRUE(check.fix->css.empty());
    const Json json = JsonLines(JsonReport("x", check, options))[0];
    EXPECT_EQ(json["fix"]["result"], "needs-review");
    EXPECT_EQ(json["fix"]["colors"]["text"], "#aaaaaa");
    EXPECT_TRUE(
        Holds(TextReport("x", check, options, false), "  修正案: 要確認の色があるため示しません"));
}

/// Hints that lead somewhere: --move-background only where moving the background meets the
/// target, and the locks that stand in the way named.
struct HintCase {
    const char* name;
    std::string page;
    ContrastLevel level;
    std::vector<ColorRole> locked;
    std::vector<ColorRole> lockedInTheWay;
    bool backgroundWouldMeet;
    const char* words;  // in the text report
};
class HintTest : public ::testing::TestWithParam<HintCase> {};

TEST_P(HintTest, OnlyWhereTheyLeadSomewhere) {
    const HintCase& c = GetParam();
    CheckOptions options = Fixing(c.level);
    for (ColorRole role : c.locked) options.fixOptions.locked[RoleIndex(role)] = true;
    const Checked checked(c.page, options);
    ASSERT_TRUE(checked.check.fix.has_value());
    EXPECT_FALSE(checked.check.fix->met);
    EXPECT_EQ(checked.fix().lockedInTheWay, c.lockedInTheWay);
    EXPECT_EQ(checked.fix().backgroundWouldMeet, c.backgroundWouldMeet);
    const std::string text = TextReport("x", checked.check, options, false);
    EXPECT_TRUE(Holds(text, c.words)) << text;
    EXPECT_EQ(Holds(text, "--move-background"), c.backgroundWouldMeet) << text;
    EXPECT_EQ(Holds(text, "--lock"), !c.lockedInTheWay.empty()) << text;
    // Where locks stand in the way, the background is not blamed.
    EXPECT_EQ(Holds(text, "この背景色では"), c.lockedInTheWay.empty()) << text;
    // Each hint leads to a fix that is met.
    if (c.backgroundWouldMeet) {
        CheckOptions moving = options;
        moving.fixOptions.moveBackground = true;
        EXPECT_TRUE(Checked(c.page, moving).check.fix->met);
    }
    if (!c.lockedInTheWay.empty()) {
        CheckOptions released = options;
        for (ColorRole role : c.lockedInTheWay) released.fixOptions.locked[RoleIndex(role)] = false;
        EXPECT_TRUE(Checked(c.page, released).check.fix->met);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, HintTest,
    ::testing::Values(
        // At AAA no background leaves room for black text and a link 3:1 from it.
        HintCase{"NoBackgroundHelpsAtAaa",
                 kDefaults,
                 ContrastLevel::AAA,
                 {},
                 {},
                 false,
                 "この背景色では「リンク／テキスト 3:1」を満たす色がありません"},
        HintCase{"MovingTheBackgroundHelps",
                 "<body bgcolor=#808080 text=#000000 link=#0000ff vlink=#0000ff alink=#0000ff>",
                 ContrastLevel::AA,
                 {},
                 {},
                 true,
                 "--move-background で背景色も変えれば満たせます"},
        HintCase{"TheLockedTextStandsInTheWay",
                 "<body text=#aaaaaa>",
                 ContrastLevel::AA,
                 {ColorRole::Text},
                 {ColorRole::Text},
                 false,
                 "固定した色（テキスト）が妨げです"},
        // Free text cannot stand 3:1 from the locked visited link and 4.5:1 from white at once.
        HintCase{"TwoLocksTogether",
                 "<body text=#aaaaaa>",
                 ContrastLevel::AA,
                 {ColorRole::Text, ColorRole::Vlink},
                 {ColorRole::Text, ColorRole::Vlink},
                 false,
                 "固定した色（テキスト、Ｖリンク）が妨げです"},
        // The locked red of pressed links meets a darker background.
        HintCase{
            "TheLockedLinkOrTheBackgroundStandsInTheWay",
            kDefaults,
            ContrastLevel::AA,
            {ColorRole::Alink},
            {ColorRole::Alink},
            true,
            "固定した色（Ａリンク）が妨げです。--lock から外せば満たせます。--move-background"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Fix, StepsGrowStrongerAndImportantComesLast) {
    const std::vector<CssSelectors>& steps = FixSelectorSteps();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front().body, "body");
    EXPECT_EQ(steps.front().link, "a:link");
    EXPECT_FALSE(steps.front().important);
    bool important = false;
    for (const CssSelectors& step : steps) {
        EXPECT_TRUE(step.body.ends_with("body")) << step.body;
        EXPECT_TRUE(step.active.ends_with("a:active")) << step.active;
        EXPECT_TRUE(step.important || !important) << "!important only after every plain step";
        important = step.important;
    }
    EXPECT_TRUE(steps.back().important);
}

// ---- JSON --------------------------------------------------------------------------------------

TEST(Json, KeysInTheirOrderOneObjectForEachScheme) {
    PageColors light = Page(0xC0D4C0, 0x000000, 0x0000FF, 0xC000E0, 0xC000E0);
    light.origins = {ColorOrigin::BodyAttribute, ColorOrigin::StyleSheet,
                     ColorOrigin::BrowserDefault, ColorOrigin::BodyAttribute,
                     ColorOrigin::StyleSheet};
    light.notes.Add(NoteKind::BackgroundImage);
    light.linkUnderlined = {true, false, false};
    PageColors dark = Page(0x121212, 0xEEEEEE, 0x9E9EFF, 0xD0ADF0, 0xFF9E9E);
    dark.review = {ReviewReason::Opacity, ReviewReason::BlendMode};
    CheckOptions options = Options(ContrastLevel::AAA);
    const std::vector<Json> lines =
        JsonLines(JsonReport("site/a b.html", RatePage(Both(light, dark), options), options));
    ASSERT_EQ(lines.size(), 2u);
    const Json& json = lines[0];
    EXPECT_EQ(KeysOf(json), (std::vector<std::string>{"file", "scheme", "level", "vision", "colors",
                                                      "origins", "pairs", "pass", "review",
                                                      "reasons", "notes", "elements"}));
    EXPECT_EQ(json["file"], "site/a b.html");
    EXPECT_EQ(json["scheme"], "light");
    EXPECT_EQ(lines[1]["scheme"], "dark");
    EXPECT_EQ(json["level"], "AAA");
    EXPECT_EQ(lines[1]["vision"], "normal");
    options.vision = ColorVision::Achromat;
    EXPECT_EQ(JsonLines(JsonReport("x", RatePage(Light(light), options), options))[0]["vision"],
              "achromat");
    EXPECT_EQ(KeysOf(json["colors"]),
              (std::vector<std::string>{"back", "text", "link", "vlink", "alink"}));
    EXPECT_EQ(json["colors"]["back"], "#c0d4c0");
    EXPECT_EQ(json["colors"]["vlink"], "#c000e0");
    EXPECT_EQ(lines[1]["colors"]["back"], "#121212");
    EXPECT_EQ(KeysOf(json["origins"]), KeysOf(json["colors"]));
    EXPECT_EQ(json["origins"]["back"], "body-attribute");
    EXPECT_EQ(json["origins"]["text"], "stylesheet");
    EXPECT_EQ(json["origins"]["link"], "default");
    ASSERT_EQ(json["pairs"].size(), kContrastPairs.size());
    for (std::size_t i = 0; i < kContrastPairs.size(); ++i) {
        const Json& pair = json["pairs"][i];
        EXPECT_EQ(KeysOf(pair),
                  (std::vector<std::string>{"pair", "ratio", "shown", "verdict", "required"}));
        EXPECT_EQ(pair["pair"], kContrastPairs[i].key);
        EXPECT_EQ(pair["shown"], RatioText(pair["ratio"].get<double>()));
        EXPECT_EQ(pair["required"], i != 4);  // the unvisited link is underlined
    }
    // Unrounded: 13.41... for #c0d4c0 against black, shown cut to 13.41.
    EXPECT_GT(json["pairs"][0]["ratio"].get<double>(), 13.41);
    EXPECT_LT(json["pairs"][0]["ratio"].get<double>(), 13.42);
    EXPECT_EQ(json["pairs"][0]["verdict"], "AAA");
    EXPECT_EQ(json["pass"], false);
    EXPECT_EQ(json["review"], false);
    EXPECT_EQ(json["reasons"], Json::array());
    EXPECT_EQ(lines[1]["review"], true);
    EXPECT_EQ(lines[1]["reasons"], Json::array({"opacity", "blend-mode"}));
    EXPECT_EQ(json["notes"], Json::array({"背景画像は色として扱いません"}));
    EXPECT_EQ(lines[1]["notes"], Json::array());
}

TEST(Json, TheFixCarriesItsBlockAsTheTextPrintsIt) {
    const CheckOptions options = Fixing();
    const Checked checked("<style>:root body{color:#aaa}</style><p>x", options);
    const Json json = JsonLines(JsonReport("x", checked.check, options))[0];
    ASSERT_TRUE(json.contains("fix"));
    EXPECT_EQ(KeysOf(json["fix"]), (std::vector<std::string>{"result", "colors", "css"}));
    EXPECT_EQ(json["fix"]["colors"]["text"], "#767676");
    const std::string css = json["fix"]["css"];
    EXPECT_TRUE(css.starts_with(":root body {")) << css;
    std::string indented;
    for (std::size_t start = 0; start < css.size();) {
        const std::size_t end = css.find('\n', start) + 1;
        indented += "    " + css.substr(start, end - start);
        start = end;
    }
    const std::string text = TextReport("x", checked.check, options, false);
    EXPECT_TRUE(text.ends_with("）:\n" + indented)) << text;
}

TEST(Json, VerdictWordsForMachines) {
    const auto verdicts = [](const PageColors& page) {
        const Json json = JsonLines(JsonReport("x", RatePage(Light(page), {}), {}))[0];
        EXPECT_FALSE(json.contains("fix"));
        std::vector<std::string> words;
        for (const Json& pair : json["pairs"]) words.push_back(pair["verdict"]);
        return words;
    };
    // Text 21; links 4.54, 4.48 and 18.9 on white; against black text 4.62, 4.55 and 1.11.
    EXPECT_EQ(verdicts(Page(0xFFFFFF, 0x000000, 0x767676, 0x777777, 0x111111)),
              (std::vector<std::string>{"AAA", "AA", "large", "AAA", "pass", "pass", "fail"}));
    EXPECT_EQ(verdicts(Page(0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF)),
              (std::vector<std::string>{"fail", "fail", "fail", "fail", "fail", "fail", "fail"}));
}

TEST(Json, NamesThatAreNoUtf8GetReplacementCharacters) {
    const std::string file = "site/\xff\xfe-\xe6\x97\xa5\xe6\x9c\xac\n.html";
    const Json page = JsonLines(JsonReport(file, RatePage(Light(PageColors{}), {}), {}))[0];
    EXPECT_EQ(page["file"], "site/\xEF\xBF\xBD\xEF\xBF\xBD-日本\n.html");
    const std::string error = JsonError(file, {"not-found", "ﾌｧｲﾙが見つかりません."});
    EXPECT_EQ(error.find('\n'), error.size() - 1);  // the newline of the name is escaped
    const Json json = Json::parse(error);
    EXPECT_EQ(KeysOf(json), (std::vector<std::string>{"file", "error", "code"}));
    EXPECT_EQ(json["error"], "ﾌｧｲﾙが見つかりません.");
    EXPECT_EQ(json["code"], "not-found");
}

TEST(Json, ErrorCodesForMachines) {
    const struct {
        int error;
        const char* code;
    } cases[] = {
        {ENOENT, "not-found"},
        {ENOTDIR, "not-found"},
        {EACCES, "denied"},
        {EPERM, "denied"},
        {EISDIR, "not-a-file"},
        {EINVAL, "not-a-file"},
        {ELOOP, "loop"},
        {EFBIG, "too-large"},
        {ENAMETOOLONG, "name-too-long"},
        {EMFILE, "too-many-open-files"},
        {EIO, "io"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf(std::make_exception_ptr(FileError(c.error, "a.html"))).code, c.code)
            << c.error;
    }
    EXPECT_EQ(ErrorOf(std::make_exception_ptr(FileError(ELOOP, "a.html"))).text,
              "シンボリックリンクが循環しています.");
    EXPECT_EQ(ErrorOf(std::make_exception_ptr(FileError(ENOENT, "/tmp/none.html"))).text,
              "ﾌｧｲﾙが見つかりません.");
}

// ---- GitHub annotations -----------------------------------------------------------------------

TEST(Github, AnErrorForEachPairThatCountsAndFallsShort) {
    PageColors light = Page(0xFFFFFF, 0x000000, 0x0000EE, 0x551A8B, 0xFF0000);
    light.linkUnderlined = {true, true, false};
    PageColors dark = Page(0x121212, 0xEEEEEE, 0x9E9EFF, 0xD0ADF0, 0xFF9E9E);
    dark.linkUnderlined = {true, true, true};
    dark.review = {ReviewReason::Filter};
    const CheckOptions options;
    EXPECT_EQ(GithubReport("site/a,b:c%.html", RatePage(Both(light, dark), options), options),
              "::error file=site/a%2Cb%3Ac%25.html,title=コントラスト不足（ライト）::ライト AA: "
              "Ａリンク 3.99（4.5:1 に届きません）\n"
              "::warning file=site/a%2Cb%3Ac%25.html,title=要確認（ダーク）::ダーク: "
              "フィルターがかかっています（filter）\n");
    EXPECT_EQ(GithubError("a\nb.html", {"not-found", "100% 見つかりません"}),
              "::error file=a\\nb.html,title=読めません::100%25 見つかりません\n");
}

TEST(Github, TheFixAsANoticeOnSeveralLines) {
    const CheckOptions options = Fixing();
    const Checked checked("<style>body{color:#aaa}</style><p>x", options);
    const std::string report = GithubReport("a.html", checked.check, options);
    const std::string notice =
        "::notice file=a.html,title=修正案::修正案（AAを満たす最小の変更）:%0A"
        "body { background-color: #ffffff; color: #767676; }%0Aa:link {";
    EXPECT_NE(report.find(notice), std::string::npos) << report;
    EXPECT_EQ(report.back(), '\n');
    EXPECT_EQ(report.find('\n', report.find(notice)), report.size() - 1);  // one line
}

// ---- Text --------------------------------------------------------------------------------------

TEST(Text, NotesInWords) {
    const struct {
        PageNote note;
        const char* words;
    } cases[] = {
        {{NoteKind::FileCut, ""}, "大きすぎるため先頭の 32 MiB だけ読みました"},
        {{NoteKind::FileCut, "big.css"}, "大きすぎるため先頭の 32 MiB だけ読みました: big.css"},
        {{NoteKind::PageCut, ""},
         "HTML の解析に使えるメモリの上限に達したため、ページの先頭の一部だけ読みました"},
        {{NoteKind::SheetValuesCut, "big.css"},
         "値が多すぎるスタイルシートは上限（419万個、またはスタイルシートの使えるメモリ）までだけ読み"
         "ました: big.css"},
        {{NoteKind::SheetNotLocal, "//cdn/a.css"},
         "ローカルにないスタイルシートは読み込みません: //cdn/a.css"},
        {{NoteKind::SheetMissing, "a.css"}, "スタイルシートが見つかりません: a.css"},
        {{NoteKind::SheetUnreadable, "a.css"}, "スタイルシートを読み込めません: a.css"},
        {{NoteKind::ImportTooDeep, "15.css"}, "入れ子の深すぎる @import は読み込みません: 15.css"},
        {{NoteKind::TooManyImports, ""}, "@import が多すぎるため残りは読み込みません"},
        {{NoteKind::ImportCycle, "x.css"}, "循環する @import は読み込みません: x.css"},
        {{NoteKind::BackgroundImage, ""}, "背景画像は色として扱いません"},
        {{NoteKind::EmptyFile, ""}, "空のファイルです"},
        {{NoteKind::BinaryFile, ""}, "バイナリファイルのようです（NULバイトを含みます）"},
        {{NoteKind::BodyOverCanvas, "#333333"},
         "body は html と別の背景色を塗っています（テキストは body の背景で評価）: #333333"},
        {{NoteKind::MatchingCut, ""},
         "セレクタの照合が上限（2500万手順）に達したため、残りの照合を打ち切りました"},
        {{NoteKind::SheetOutsideSite, "/etc/passwd"},
         "サイトの外のファイルは読みません: /etc/passwd"},
        {{NoteKind::MarkupTooDeep, ""}, "入れ子が 256 段を超える要素はテキストとして読みました"},
        {{NoteKind::VarTooDeep, "--a"},
         "var() の参照が深すぎるか大きすぎるため、値を無効（未設定と同じ）として扱いました: --a"},
        {{NoteKind::SelectorTooDeep, ""}, "入れ子が深すぎるか長すぎるセレクタの規則は読みません"},
        {{NoteKind::ColorTooDeep, ""}, "関数の入れ子が 32 段を超える色の値は読みません"},
    };
    for (const auto& test : cases) EXPECT_EQ(NoteText(test.note), test.words);
}

TEST(Text, TheFirstHundredNotesThenHowManyMore) {
    PageColors page = Page(0xFFFFFF, 0x000000, 0x0000EE, 0x551A8B, 0xFF0000);
    for (int i = 1; i <= 250; ++i)
        page.notes.Add(NoteKind::SheetMissing, std::to_string(i) + ".css");
    const PageCheck check = RatePage(Light(page), {});
    const std::string text = TextReport("x", check, {}, false);
    EXPECT_NE(text.find("注記: スタイルシートが見つかりません: 100.css\n  注記: ほか 150 件\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("101.css"), std::string::npos);
    const Json notes = JsonLines(JsonReport("x", check, {}))[0]["notes"];
    ASSERT_EQ(notes.size(), 101u);
    EXPECT_EQ(notes[99], "スタイルシートが見つかりません: 100.css");
    EXPECT_EQ(notes[100], "ほか 150 件");
}

TEST(Text, TheReportOfAPageInBothSchemes) {
    PageColors light = Page(0xFFFFFF, 0x333333, 0x0000EE, 0x551A8B, 0xFF0000);
    light.origins[1] = ColorOrigin::StyleSheet;
    light.origins[4] = ColorOrigin::BodyAttribute;
    light.linkUnderlined = {true, true, false};
    light.notes.Add(NoteKind::SheetMissing, "note\none");
    PageColors dark = Page(0x121212, 0xEEEEEE, 0x9E9EFF, 0xD0ADF0, 0xFF9E9E);
    dark.linkUnderlined = {true, true, true};
    dark.review = {ReviewReason::BackgroundImage};
    dark.notes.Add(NoteKind::SheetMissing, "note\none");
    dark.notes.Add(NoteKind::BackgroundImage);
    const CheckOptions options = Options(ContrastLevel::AA, ColorVision::Deutan);
    EXPECT_EQ(TextReport("site/index.html", RatePage(Both(light, dark), options), options, false),
              "site/index.html: AA 不適合\n"
              "  ライト: 不適合\n"
              "    背景      #ffffff  初期値\n"
              "    テキスト  #333333  スタイルシート\n"
              "    リンク    #0000ee  初期値\n"
              "    Ｖリンク  #551a8b  初期値\n"
              "    Ａリンク  #ff0000  BODY属性\n"
              "    コントラスト比（2型色覚）\n"
              "      テキスト            12.63  AAA\n"
              "      リンク               9.39  AAA\n"
              "      Ｖリンク            10.50  AAA\n"
              "      Ａリンク             3.26  大きな文字\n"
              "      リンク／テキスト     1.34  参考（下線あり）\n"
              "      Ｖリンク／テキスト   1.20  参考（下線あり）\n"
              "      Ａリンク／テキスト   3.86  適合\n"
              "  ダーク: 要確認\n"
              "    背景      #121212  初期値\n"
              "    テキスト  #eeeeee  初期値\n"
              "    リンク    #9e9eff  初期値\n"
              "    Ｖリンク  #d0adf0  初期値\n"
              "    Ａリンク  #ff9e9e  初期値\n"
              "    コントラスト比（2型色覚）\n"
              "      テキスト            16.14  AAA\n"
              "      リンク               7.84  AAA\n"
              "      Ｖリンク             9.95  AAA\n"
              "      Ａリンク            10.16  AAA\n"
              "      リンク／テキスト     2.05  参考（下線あり）\n"
              "      Ｖリンク／テキスト   1.62  参考（下線あり）\n"
              "      Ａリンク／テキスト   1.58  参考（下線あり）\n"
              "    要確認: 文字の背後に画像かグラデーションがあります\n"
              "  注記: スタイルシートが見つかりません: note\\none\n"
              "  注記: 背景画像は色として扱いません\n");
}

TEST(Text, ColouredOnlyWhenAsked) {
    const CheckOptions options;
    const PageCheck check = RatePage(Light(PageColors{}), options);
    const std::string colored = TextReport("a.html", check, options, true);
    EXPECT_NE(colored.find("\x1b[48;2;255;255;255m"), std::string::npos);  // the back swatch
    EXPECT_NE(colored.find("\x1b[1;31m 3.99  大きな文字\x1b[0m"), std::string::npos);
    EXPECT_NE(colored.find("\x1b[1;31m不適合\x1b[0m"), std::string::npos);
    EXPECT_EQ(colored.find("\x1b[1;31m 2.23"), std::string::npos);  // an underlined link
    EXPECT_EQ(TextReport("a.html", check, options, false).find('\x1b'), std::string::npos);
}

TEST(Text, SummaryCountsEachFileOnce) {
    Summary summary;
    for (Verdict verdict : {Verdict::Pass, Verdict::Fail, Verdict::Review, Verdict::Fail}) {
        summary.Add(verdict);
    }
    ++summary.files;
    ++summary.unreadable;
    EXPECT_EQ(SummaryText(summary), "合計 5 ファイル: 適合 1、不適合 2、要確認 1、読めない 1\n");
}

struct PrintableCase {
    std::string text;
    std::string shown;
    std::size_t width;
};
class PrintableTest : public ::testing::TestWithParam<PrintableCase> {};

TEST_P(PrintableTest, EscapesWhatCouldDisturbATerminal) {
    EXPECT_EQ(PrintableText(GetParam().text), GetParam().shown);
    EXPECT_EQ(DisplayWidth(GetParam().shown), GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PrintableTest,
    ::testing::Values(PrintableCase{"plain name.html", "plain name.html", 15},
                      PrintableCase{"a\nb\tc\rd", "a\\nb\\tc\\rd", 10},
                      PrintableCase{"\x1b[2Jx", "\\x1b[2Jx", 8},
                      PrintableCase{"\xff\xc3", "\\xff\\xc3", 8},
                      PrintableCase{"\xc0\xaf", "\\xc0\\xaf", 8},            // overlong "/"
                      PrintableCase{"\xed\xa0\x80", "\\xed\\xa0\\x80", 12},  // a surrogate
                      PrintableCase{"\xc2\x85", "\\xc2\\x85", 8},            // C1 control NEL
                      PrintableCase{"日本語.html", "日本語.html", 11},
                      PrintableCase{"ﾌｧｲﾙ", "ﾌｧｲﾙ", 4},
                      PrintableCase{"Ｖリンク／テキスト", "Ｖリンク／テキスト", 18}));

}  // namespace
}  // namespace colvane::check
