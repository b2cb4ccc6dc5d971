#include "page_style/media_queries.h"

#include <gtest/gtest.h>

namespace colvane::css {
namespace {

// Each query as the browser answers it in a 1280 x 800 window with scripts turned off, a mouse,
// and the light colour scheme. The answers were taken from Chromium's matchMedia(); where the
// headless browser has no mouse or another window size, the environment above holds.
struct MediaCase {
    std::string_view query;
    bool matches;
};

class MediaQueryTest : public testing::TestWithParam<MediaCase> {};

TEST_P(MediaQueryTest, MatchesAsTheBrowser) {
    EXPECT_EQ(MatchMediaQueryList(GetParam().query), GetParam().matches) << GetParam().query;
}

// The same queries under the dark preference, as Chromium answers them with the dark colour
// scheme emulated: only prefers-color-scheme changes.
class DarkPreferenceTest : public testing::TestWithParam<MediaCase> {};

TEST_P(DarkPreferenceTest, MatchesAsTheBrowser) {
    EXPECT_EQ(MatchMediaQueryList(GetParam().query, ColorSchemePreference::Dark),
              GetParam().matches)
        << GetParam().query;
}

INSTANTIATE_TEST_SUITE_P(ColorScheme, DarkPreferenceTest, testing::Values(
    MediaCase{"(prefers-color-scheme: dark)", true},
    MediaCase{"(PREFERS-COLOR-SCHEME: Dark)", true},
    MediaCase{"(prefers-color-scheme: light)", false},
    MediaCase{"not (prefers-color-scheme: light)", true},
    MediaCase{"not all and (prefers-color-scheme: dark)", false},
    MediaCase{"screen and (prefers-color-scheme: dark)", true},
    MediaCase{"print and (prefers-color-scheme: dark)", false},
    MediaCase{"(prefers-color-scheme: light), (prefers-color-scheme: dark)", true},
    MediaCase{"(prefers-color-scheme: dark) and (min-width: 2000px)", false},
    MediaCase{"(prefers-color-scheme: dark) or (min-width: 2000px)", true},
    MediaCase{"(prefers-color-scheme: no-preference)", false},
    MediaCase{"(prefers-color-scheme)", true},
    MediaCase{"(prefers-reduced-motion: no-preference)", true},
    MediaCase{"(min-width: 1000px)", true}));

INSTANTIATE_TEST_SUITE_P(MediaTypes, MediaQueryTest, testing::Values(
    MediaCase{"", true},
    MediaCase{"  ", true},
    MediaCase{"all", true},
    MediaCase{"ALL", true},
    MediaCase{"Screen", true},
    MediaCase{"print", false},
    MediaCase{"tv", false},
    MediaCase{"unknowntype", false},
    MediaCase{"not print", true},
    MediaCase{"NOT print", true},
    MediaCase{"not unknowntype", true},
    MediaCase{"not screen", false},
    MediaCase{"not all", false},
    MediaCase{"only screen", true},
    MediaCase{"ONLY screen", true},
    MediaCase{"only print", false},
    MediaCase{"only all and (color)", true}));

INSTANTIATE_TEST_SUITE_P(Lengths, MediaQueryTest, testing::Values(
    MediaCase{"(width: 1280px)", true},
    MediaCase{"(height: 800px)", true},
    MediaCase{"(device-width: 1280px)", true},
    MediaCase{"(device-height: 800px)", true},
    MediaCase{"(min-width: 1280px)", true},
    MediaCase{"(min-width: 1281px)", false},
    MediaCase{"(max-width: 1279.98px)", false},
    MediaCase{"(max-width: 1280px)", true},
    MediaCase{"(MIN-WIDTH: 1000PX)", true},
    MediaCase{"( min-width : 1000px )", true},
    MediaCase{"(min-width:1e3px)", true},
    MediaCase{"(min-width: -100px)", true},
    MediaCase{"(max-width: -100px)", false},
    MediaCase{"(min-height: 801px)", false},
    MediaCase{"(min-width: 0)", true},
    MediaCase{"(width: 0)", false},
    MediaCase{"(min-width: 1)", false},
    MediaCase{"(min-width: 10%)", false},
    MediaCase{"(min-width: 100x)", false},
    // Equal to within 1/64 px.
    MediaCase{"(min-width: 1280.015px)", true},
    MediaCase{"(min-width: 1280.016px)", false},
    MediaCase{"(max-width: 1279.985px)", true},
    MediaCase{"(max-width: 1279.984px)", false},
    MediaCase{"(width = 1280.01px)", true},
    MediaCase{"(width > 1279.99px)", true},
    MediaCase{"(width > 1280px)", false},
    MediaCase{"(width < 1280.01px)", true},
    MediaCase{"(width < 1280px)", false}));

INSTANTIATE_TEST_SUITE_P(Units, MediaQueryTest, testing::Values(
    MediaCase{"(min-width: 80em)", true},
    MediaCase{"(min-width: 80.01em)", false},
    MediaCase{"(min-width: 80rem)", true},
    MediaCase{"(min-width: 80.01rem)", false},
    MediaCase{"(min-width: 100vw)", true},
    MediaCase{"(min-width: 100.1vw)", false},
    MediaCase{"(min-height: 100vh)", true},
    MediaCase{"(min-height: 100.1vh)", false},
    MediaCase{"(min-width: 100vmax)", true},
    MediaCase{"(min-height: 100vmin)", true},
    MediaCase{"(min-width: 100.1vmin)", true},
    MediaCase{"(min-height: 100.1vmin)", false},
    MediaCase{"(min-width: 100vi)", true},
    MediaCase{"(min-height: 100vb)", true},
    MediaCase{"(min-width: 100dvw)", true},
    MediaCase{"(min-width: 100svw)", true},
    MediaCase{"(min-width: 100lvw)", true},
    MediaCase{"(min-width: 100cqw)", true},
    MediaCase{"(min-width: 33.867cm)", true},
    MediaCase{"(min-width: 33.9cm)", false},
    MediaCase{"(min-width: 338.66mm)", true},
    MediaCase{"(min-width: 1354.66q)", true},
    MediaCase{"(min-width: 1355q)", false},
    MediaCase{"(min-width: 13.333in)", true},
    MediaCase{"(min-width: 13.34in)", false},
    MediaCase{"(min-width: 960pt)", true},
    MediaCase{"(min-width: 961pt)", false},
    MediaCase{"(min-width: 80pc)", true},
    MediaCase{"(min-width: 81pc)", false},
    MediaCase{"(min-width: 100ex)", true},
    MediaCase{"(min-width: 200ex)", false},
    MediaCase{"(min-width: 150ch)", false},
    MediaCase{"(min-width: 100cap)", true},
    MediaCase{"(min-width: 60lh)", true},
    MediaCase{"(min-width: calc(1000px + 280px))", true},
    MediaCase{"(min-width: calc(1000px + 281px))", false},
    MediaCase{"(width: calc(1280px))", true},
    MediaCase{"(width > calc(50em - 1px))", true},
    MediaCase{"(width < calc(50em*2 - 100px/2))", true},
    MediaCase{"(width > calc((50em + 1px) * 2))", false},
    MediaCase{"(width: min(1280px, 2000px))", true},
    MediaCase{"(width: max(1280px, 20em))", true},
    MediaCase{"(width: clamp(1px, 1280px, 2000px))", true},
    MediaCase{"(width: calc(1000px -280px))", false},
    MediaCase{"(width: calc(1000px + 280))", false}));

INSTANTIATE_TEST_SUITE_P(RangeSyntax, MediaQueryTest, testing::Values(
    MediaCase{"(width > 50em)", true},
    MediaCase{"(width >= 1280px)", true},
    MediaCase{"(width <=2000px)", true},
    MediaCase{"(width < = 2000px)", false},
    MediaCase{"(1280px = width)", true},
    MediaCase{"(100px < width)", true},
    MediaCase{"(2000px < width)", false},
    MediaCase{"(400px <= width < 1400px)", true},
    MediaCase{"(400px <= width < 1280px)", false},
    MediaCase{"(1400px > width >= 400px)", true},
    MediaCase{"(100px <= width <= 2000px)", true},
    MediaCase{"(400px < width > 100px)", false},
    MediaCase{"(2000px > width < 3000px)", false},
    MediaCase{"(width < 100px < 200px)", false},
    MediaCase{"(400px = width = 1280px)", false},
    MediaCase{"(width > -1px)", true},
    MediaCase{"(height > 0)", true},
    MediaCase{"(orientation = landscape)", false},
    MediaCase{"(min-width > 100px)", false}));

INSTANTIATE_TEST_SUITE_P(RatiosAndResolutions, MediaQueryTest, testing::Values(
    MediaCase{"(aspect-ratio: 16/10)", true},
    MediaCase{"(aspect-ratio: 8 / 5)", true},
    MediaCase{"(aspect-ratio: 1.6)", true},
    MediaCase{"(device-aspect-ratio: 16/10)", true},
    MediaCase{"(min-aspect-ratio: 16/9)", false},
    MediaCase{"(max-aspect-ratio: 16/9)", true},
    MediaCase{"(min-aspect-ratio: 16/ 9)", false},
    MediaCase{"(min-aspect-ratio: 1/1)", true},
    MediaCase{"(aspect-ratio > 1)", true},
    MediaCase{"(aspect-ratio < 1.6)", false},
    MediaCase{"(min-aspect-ratio: 1/0)", false},
    MediaCase{"(max-aspect-ratio: 1/0)", true},
    MediaCase{"(aspect-ratio: 0/0)", false},
    MediaCase{"(min-aspect-ratio: 0/1)", true},
    MediaCase{"(min-aspect-ratio: -1/2)", false},
    MediaCase{"(min-aspect-ratio: calc(1) / 1)", true},
    MediaCase{"(aspect-ratio: 16/10px)", false},
    MediaCase{"(resolution: 1dppx)", true},
    MediaCase{"(resolution: 1x)", true},
    MediaCase{"(resolution: 96dpi)", true},
    MediaCase{"(resolution: 37.795275590551dpcm)", true},
    MediaCase{"(min-resolution: 96dpi)", true},
    MediaCase{"(min-resolution: 97dpi)", false},
    MediaCase{"(min-resolution: 96.01dpi)", false},
    MediaCase{"(min-resolution: 1.0001dppx)", false},
    MediaCase{"(min-resolution: 2x)", false},
    MediaCase{"(resolution > 0.5x)", true},
    MediaCase{"(resolution > 1x)", false},
    MediaCase{"(resolution >= 1x)", true},
    MediaCase{"(resolution: 0)", false},
    MediaCase{"(-webkit-min-device-pixel-ratio: 1)", true},
    MediaCase{"(-webkit-min-device-pixel-ratio: 2)", false},
    MediaCase{"(-webkit-max-device-pixel-ratio: 1.5)", true},
    MediaCase{"(-webkit-device-pixel-ratio: 1)", true},
    MediaCase{"(min--moz-device-pixel-ratio: 1)", false}));

INSTANTIATE_TEST_SUITE_P(ColourFeatures, MediaQueryTest, testing::Values(
    MediaCase{"(color)", true},
    MediaCase{"(color: 8)", true},
    MediaCase{"(color: 8.0)", false},
    MediaCase{"(color: 8px)", false},
    MediaCase{"(min-color: 8)", true},
    MediaCase{"(min-color: 9)", false},
    MediaCase{"(min-color: -1)", true},
    MediaCase{"(max-color: 0)", false},
    MediaCase{"(color > 7)", true},
    MediaCase{"(color > 8)", false},
    MediaCase{"(color >= 8.5)", false},
    MediaCase{"(color-index)", false},
    MediaCase{"(color-index: 0)", true},
    MediaCase{"(min-color-index: 1)", false},
    MediaCase{"(monochrome)", false},
    MediaCase{"(monochrome: 0)", true},
    MediaCase{"(min-monochrome: 0)", true},
    MediaCase{"(color-gamut: srgb)", true},
    MediaCase{"(color-gamut: p3)", false},
    MediaCase{"(color-gamut)", true},
    MediaCase{"(dynamic-range: standard)", true},
    MediaCase{"(dynamic-range: high)", false},
    MediaCase{"(dynamic-range)", true},
    MediaCase{"(forced-colors: none)", true},
    MediaCase{"(forced-colors: active)", false},
    MediaCase{"(forced-colors)", false}));

INSTANTIATE_TEST_SUITE_P(DiscreteFeatures, MediaQueryTest, testing::Values(
    MediaCase{"(orientation: landscape)", true},
    MediaCase{"(orientation: portrait)", false},
    MediaCase{"(orientation)", true},
    MediaCase{"(orientation: 1)", false},
    MediaCase{"(min-orientation: landscape)", false},
    MediaCase{"(prefers-color-scheme: light)", true},
    MediaCase{"(prefers-color-scheme: LIGHT)", true},
    MediaCase{"(prefers-color-scheme: dark)", false},
    MediaCase{"not (prefers-color-scheme: dark)", true},
    MediaCase{"(prefers-color-scheme: no-preference)", false},
    MediaCase{"not (prefers-color-scheme: no-preference)", false},
    MediaCase{"(prefers-color-scheme)", true},
    MediaCase{"(prefers-reduced-motion: no-preference)", true},
    MediaCase{"(prefers-reduced-motion: reduce)", false},
    MediaCase{"(prefers-reduced-motion)", false},
    MediaCase{"(prefers-reduced-transparency: no-preference)", true},
    MediaCase{"(prefers-contrast: no-preference)", true},
    MediaCase{"(prefers-contrast: more)", false},
    MediaCase{"(prefers-contrast)", false},
    MediaCase{"(hover: hover)", true},
    MediaCase{"(hover: none)", false},
    MediaCase{"(hover)", true},
    MediaCase{"(any-hover: hover)", true},
    MediaCase{"(pointer: fine)", true},
    MediaCase{"(pointer: coarse)", false},
    MediaCase{"(pointer)", true},
    MediaCase{"(any-pointer: fine)", true},
    MediaCase{"(scripting: none)", true},
    MediaCase{"(scripting: enabled)", false},
    MediaCase{"(scripting)", false},
    MediaCase{"(update: fast)", true},
    MediaCase{"(update)", true},
    MediaCase{"(overflow-block: scroll)", true},
    MediaCase{"(overflow-inline: scroll)", true},
    MediaCase{"(display-mode: browser)", true},
    MediaCase{"(display-mode: standalone)", false},
    MediaCase{"(grid)", false},
    MediaCase{"(grid: 0)", true},
    MediaCase{"(grid: 1)", false},
    MediaCase{"not (grid: 2)", false},
    MediaCase{"(min-grid: 0)", false},
    MediaCase{"(width)", true},
    MediaCase{"(height)", true},
    MediaCase{"(min-width)", false},
    MediaCase{"(width: landscape)", false},
    MediaCase{"(width: )", false},
    MediaCase{"(width: 100px 200px)", false},
    // Features this browser does not know are unknown.
    MediaCase{"(prefers-reduced-data: no-preference)", false},
    MediaCase{"(inverted-colors: none)", false},
    MediaCase{"(video-dynamic-range: standard)", false}));

// not / and / or in the three-valued logic, and malformed queries as "not all", each on its own.
INSTANTIATE_TEST_SUITE_P(Logic, MediaQueryTest, testing::Values(
    MediaCase{"screen and (min-width: 100px)", true},
    MediaCase{"screen and not (min-width: 100px)", false},
    MediaCase{"screen and not (min-width: 2000px)", true},
    MediaCase{"screen and (color) and (width)", true},
    MediaCase{"only screen and not (color)", false},
    MediaCase{"not screen and (color)", false},
    MediaCase{"not print and (color)", true},
    MediaCase{"not (width: 100px)", true},
    MediaCase{"not ((width: 100px))", true},
    MediaCase{"(not (not (color)))", true},
    MediaCase{"((color) and (width))", true},
    MediaCase{"((color) and ((width) or (foo)))", true},
    MediaCase{"(color) or (foo) or (bar)", true},
    MediaCase{"((color) or (foo)) and (bar)", false},
    MediaCase{"(width: 100px) and (width > 10px)", false},
    MediaCase{"(width: 100px) or (width > 10px)", true},
    MediaCase{"(color)and (width)", true},
    MediaCase{"(unknown-feature)", false},
    MediaCase{"not (unknown-feature)", false},
    MediaCase{"(unknown-feature) or (width > 0)", true},
    MediaCase{"not ((unknown-feature) or (width > 0))", false},
    MediaCase{"not all and (unknown-feature)", false},
    MediaCase{"not screen and (unknown-feature)", false},
    MediaCase{"foo(bar)", false},
    MediaCase{"not foo(bar)", false},
    MediaCase{"foo(bar) or (color)", true},
    MediaCase{"(foo bar)", false},
    MediaCase{"screen and foo(bar)", false},
    MediaCase{"(color", true},
    MediaCase{"screen and (color", true}));

INSTANTIATE_TEST_SUITE_P(Malformed, MediaQueryTest, testing::Values(
    MediaCase{"only", false},
    MediaCase{"not", false},
    MediaCase{"and", false},
    MediaCase{"or", false},
    MediaCase{"layer", false},
    MediaCase{"not not (color)", false},
    MediaCase{"only not screen", false},
    MediaCase{"not only screen", false},
    MediaCase{"screen screen", false},
    MediaCase{"screen (color)", false},
    MediaCase{"screen and", false},
    MediaCase{"screen or (color)", false},
    MediaCase{"screen and(color)", false},
    MediaCase{"screen and (color)(width)", false},
    MediaCase{"screen and (min-width: 100px) or (color)", false},
    MediaCase{"screen and (color) and not (width)", false},
    MediaCase{"(color) and (width) or (height)", false},
    MediaCase{"not (color) and (width)", false},
    MediaCase{"(color) and", false},
    MediaCase{"and (color)", false},
    MediaCase{"(color) and 'x'", false},
    MediaCase{"{color}", false},
    MediaCase{"([)", false}));

INSTANTIATE_TEST_SUITE_P(Lists, MediaQueryTest, testing::Values(
    MediaCase{"screen, print", true},
    MediaCase{"print, unknown", false},
    MediaCase{"print, screen and (width > 2000px), (color)", true},
    MediaCase{"not screen and (color), screen", true},
    MediaCase{"screen, foo(bar)", true},
    MediaCase{"screen and or, screen", true},
    MediaCase{",screen", true},
    MediaCase{"screen,", true},
    MediaCase{",", false},
    MediaCase{"print,", false},
    MediaCase{"(color), (", true},
    MediaCase{"print, (min-width: 1281px), not all", false}));

TEST(MediaQueryTest, TakesComponentValuesOfARule) {
    const StyleSheet sheet = ParseStyleSheet(
        "@media screen and (max-width: 600px) {} @media print, (min-width: 768px) {} @media {}");
    ASSERT_EQ(sheet.rules.size(), 3u);
    EXPECT_FALSE(MatchMediaQueryList(sheet.rules[0].prelude));
    EXPECT_TRUE(MatchMediaQueryList(sheet.rules[1].prelude));
    EXPECT_TRUE(MatchMediaQueryList(sheet.rules[2].prelude));
}

TEST(MediaQueryTest, DeepNestingEndsWithoutCrash) {
    std::string query;
    for (int i = 0; i < 100000; ++i) query += "(not ";
    query += "(color)";
    EXPECT_FALSE(MatchMediaQueryList(query));
    std::string calc = "(width: ";
    for (int i = 0; i < 100000; ++i) calc += "calc(";
    EXPECT_FALSE(MatchMediaQueryList(calc + "1px"));
}

}  // namespace
}  // namespace colvane::css
