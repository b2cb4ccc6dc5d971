#include "scheme/contrast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scheme/body_tag_writer.h"

namespace colvane {
namespace {

constexpr PackedColor kWhite = 0x00FFFFFF;
constexpr PackedColor kBlack = 0x00000000;

struct RatioCase {
    PackedColor first, second;
    double ratio;
    ContrastVerdict verdict;
};
class ContrastRatioTest : public ::testing::TestWithParam<RatioCase> {};

TEST_P(ContrastRatioTest, KnownPairs) {
    const RatioCase& c = GetParam();
    EXPECT_NEAR(ContrastRatio(c.first, c.second), c.ratio, 0.005);
    EXPECT_DOUBLE_EQ(ContrastRatio(c.first, c.second), ContrastRatio(c.second, c.first));
    EXPECT_EQ(TextVerdict(ContrastRatio(c.first, c.second)), c.verdict);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ContrastRatioTest,
    ::testing::Values(RatioCase{kBlack, kWhite, 21.0, ContrastVerdict::Aaa},
                      RatioCase{0x00123456, 0x00123456, 1.0, ContrastVerdict::Fail},
                      RatioCase{0x00777777, kWhite, 4.48, ContrastVerdict::LargeOnly},
                      RatioCase{0x00767676, kWhite, 4.54, ContrastVerdict::Aa},
                      RatioCase{0x00FF0000, kWhite, 8.59, ContrastVerdict::Aaa},  // blue on white
                      RatioCase{0x000000FF, kWhite, 4.00, ContrastVerdict::LargeOnly},  // red
                      RatioCase{0x00C0D4C0, kBlack, 13.42, ContrastVerdict::Aaa}));

TEST(ContrastVerdict, ComparesTheUnroundedRatio) {
    EXPECT_EQ(TextVerdict(4.499), ContrastVerdict::LargeOnly);
    EXPECT_EQ(TextVerdict(4.5), ContrastVerdict::Aa);
    EXPECT_EQ(TextVerdict(6.9999), ContrastVerdict::Aa);
    EXPECT_EQ(TextVerdict(7.0), ContrastVerdict::Aaa);
    EXPECT_EQ(TextVerdict(2.999), ContrastVerdict::Fail);
    EXPECT_EQ(TextVerdict(3.0), ContrastVerdict::LargeOnly);
    EXPECT_FALSE(LinkTextDistinct(2.999));
    EXPECT_TRUE(LinkTextDistinct(3.0));
}

TEST(ContrastLuminance, LinearisationUsesTheLowSegmentUpTo0_04045) {
    // 10/255 = 0.0392 lies on the linear segment, 11/255 = 0.0431 on the power curve.
    EXPECT_NEAR(RelativeLuminance(PackColor(10, 10, 10)), (10 / 255.0) / 12.92, 1e-12);
    EXPECT_NEAR(RelativeLuminance(PackColor(11, 11, 11)),
                std::pow((11 / 255.0 + 0.055) / 1.055, 2.4), 1e-12);
}

struct RatioTextCase {
    double ratio;
    const char* text;
};

TEST(RatioText, TwoDecimalsNeverRoundedUp) {
    const double belowFourAndAHalf = std::nextafter(4.5, 0.0);
    const RatioTextCase cases[] = {
        {21.0, "21.00"},
        {1.0, "1.00"},
        {4.5, "4.50"},
        {belowFourAndAHalf, "4.49"},
        {4.49995, "4.49"},
        {2.99999999, "2.99"},
        {3.0, "3.00"},
        {13.4199, "13.41"},
        {6.999999999999999, "6.99"},
        {ContrastRatio(0x00808500, kWhite), "4.49"},   // #008580 on white: 4.4998
        {ContrastRatio(0x00C0D4C0, kBlack), "13.41"},  // 13.4197
    };
    for (const RatioTextCase& c : cases) EXPECT_EQ(RatioText(c.ratio), c.text) << c.ratio;
}

TEST(RatioText, IsTheLargestHundredthNotAboveTheRatioForEveryGreyOnWhiteAndBlack) {
    for (std::uint32_t v = 0; v < 256; ++v) {
        for (PackedColor background : {kWhite, kBlack}) {
            const double ratio = ContrastRatio(PackColor(v, v, v), background);
            const std::string text = RatioText(ratio);
            const long double shown = std::stold(text);
            EXPECT_LE(shown, static_cast<long double>(ratio)) << text;
            EXPECT_GT(shown + 0.01L, static_cast<long double>(ratio)) << text;
            // The text never contradicts the verdict.
            EXPECT_EQ(text >= std::string("4.50") || text.size() > 4, ratio >= 4.5) << text;
        }
    }
}

TEST(Css, DefaultSchemeGivesFourRules) {
    ColorScheme scheme;
    ClampColors(scheme);
    EXPECT_EQ(BuildCss(scheme),
              "body { background-color: #c0d4c0; color: #000000; }\n"
              "a:link { color: #0000ff; }\n"
              "a:visited { color: #c000e0; }\n"
              "a:active { color: #c000e0; }\n");
}

TEST(Css, LightAndDarkSchemesInOneBlock) {
    ColorScheme light;
    ClampColors(light);
    ColorScheme dark = light;
    SetRoleHex(dark, ColorRole::Back, 0x121212);
    SetRoleHex(dark, ColorRole::Text, 0xE0E0E0);
    SetRoleHex(dark, ColorRole::Link, 0x9E9EFF);
    ClampColors(dark);
    EXPECT_EQ(BuildCss(light, dark),
              ":root { color-scheme: light dark; }\n"
              "body { background-color: #c0d4c0; color: #000000; }\n"
              "a:link { color: #0000ff; }\n"
              "a:visited { color: #c000e0; }\n"
              "a:active { color: #c000e0; }\n"
              "@media (prefers-color-scheme: dark) {\n"
              "  body { background-color: #121212; color: #e0e0e0; }\n"
              "  a:link { color: #9e9eff; }\n"
              "  a:visited { color: #c000e0; }\n"
              "  a:active { color: #c000e0; }\n"
              "}\n"
              "body { background-color: light-dark(#c0d4c0, #121212); color: light-dark(#000000, "
              "#e0e0e0); }\n"
              "a:link { color: light-dark(#0000ff, #9e9eff); }\n"
              "a:visited { color: light-dark(#c000e0, #c000e0); }\n"
              "a:active { color: light-dark(#c000e0, #c000e0); }\n");
    // One scheme for both preferences needs no media block.
    EXPECT_EQ(BuildCss(light, light), BuildCss(light));
}

TEST(Css, StrongerSelectorsAndImportance) {
    ColorScheme scheme;
    ClampColors(scheme);
    const CssSelectors selectors{":root body", ":root a:link", "a:visited", "a:active", true};
    EXPECT_EQ(BuildCss(scheme, selectors),
              ":root body { background-color: #c0d4c0 !important; color: #000000 !important; }\n"
              ":root a:link { color: #0000ff !important; }\n"
              "a:visited { color: #c000e0 !important; }\n"
              "a:active { color: #c000e0 !important; }\n");
}

}  // namespace
}  // namespace colvane
