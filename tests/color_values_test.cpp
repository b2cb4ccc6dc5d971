/*
 * Checks the CSS colour parser against colours a browser paints. Each case is tokenised into
 * component values held in a TextArena and parsed by ParseColor under a ColorContext. The context
 * supplies font sizes, the dark scheme, the current colour and the hashless-hex quirk. The result
 * is composited over opaque white and reduced to 24-bit hex, so translucent results compare with
 * screenshot pixels. Parameterised suites list accepted and rejected forms, and separate tests
 * cover system colours, alpha precision, ToHexColor rounding, CompositeOver blending, colour-space
 * conversions and round trips, and the bound on nesting depth.
 */
#include "page_style/color_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "page_style/color_spaces.h"

namespace colvane::css {
namespace {

/// The colour of `css`, or none when it is no colour.
std::optional<Rgba> Parse(std::string_view css, const ColorContext& context = {}) {
    // The component values are built in arena, and arena stays alive in this scope until
    // ParseColor has returned.
    TextArena arena;
    // Every case goes through this same tokenising step, so token rules are under test along with
    // colour rules. For example, calc(100-55) reads as 100 followed by the signed number -55.
    const ComponentValues values = ParseComponentValues(css, arena);
    // The default context is used unless a test passes its own, and under it light-dark() takes
    // its first colour and hashless hex is refused.
    return ParseColor(values, context);
}

/// What the browser paints for `css` as a background on a white page.
std::optional<HexColor> Painted(std::string_view css, const ColorContext& context = {}) {
    // A failed parse stays empty instead of being painted.
    const auto color = Parse(css, context);
    if (!color) return std::nullopt;
    // Over opaque white, rgba(255,0,0,0.5) paints 0xFF7F7F and a fully transparent colour paints
    // 0xFFFFFF, so alpha shows up in the 24-bit result.
    return ToHexColor(CompositeOver(*color, Rgba{1.0, 1.0, 1.0, 1.0}));
}

// Returns the largest per-channel difference between two hex colours, in 8-bit levels. For
// example, 0xA16945 against 0xA26944 gives 1. The top byte is never read.
int LevelDistance(HexColor a, HexColor b) {
    int distance = 0;
    // Shifts of 0, 8 and 16 select blue, green and red in turn.
    for (int shift = 0; shift < 24; shift += 8) {
        distance = std::max(distance, std::abs(((a >> shift) & 0xFF) - ((b >> shift) & 0xFF)));
    }
    return distance;
}

// One accepted value: its CSS text, the hex it paints over white, and how many levels off the
// parser may be.
struct ColorCase {
    std::string css;
    HexColor painted;  // as Chromium paints it over white
    int tolerance;     // 0 for sRGB forms, 1 where a conversion between spaces comes between
};

// GoogleTest finds this overload for the parameter type, so a failing case is named by its CSS
// text rather than by its bytes.
void PrintTo(const ColorCase& c, std::ostream* out) { *out << c.css; }

// Expected values: screenshot pixels of Chromium 156 with the value as a div's background.
class CssColorTest : public testing::TestWithParam<ColorCase> {};

// Every parameter must parse, paint over white, and land within its tolerance of the browser's
// pixel on each channel.
TEST_P(CssColorTest, PaintsAsTheBrowserDoes) {
    const ColorCase& c = GetParam();
    const auto painted = Painted(c.css);
    // ASSERT ends the case before the optional is dereferenced on the next line.
    ASSERT_TRUE(painted.has_value()) << c.css;
    // Both colours are printed in hex, so the channel that moved can be read off byte by byte.
    EXPECT_LE(LevelDistance(*painted, c.painted), c.tolerance)
        << c.css << std::hex << ": got " << *painted << ", browser " << c.painted;
}

// rgb() and rgba(): numbers and percentages, both syntaxes, `none`, alpha; halves round up.
INSTANTIATE_TEST_SUITE_P(
    Rgb, CssColorTest,
    testing::Values(
        ColorCase{"rgb(127.5 0 0)", 0x800000, 0}, ColorCase{"rgb(127.49 0 0)", 0x7F0000, 0},
        ColorCase{"rgb(127.51 0 0)", 0x800000, 0}, ColorCase{"rgb(50% 0 0)", 0x800000, 0},
        ColorCase{"rgb(0.5 0 0)", 0x010000, 0}, ColorCase{"rgb(1.5 0 0)", 0x020000, 0},
        ColorCase{"rgb(2.5 0 0)", 0x030000, 0}, ColorCase{"rgb(254.5 0 0)", 0xFF0000, 0},
        ColorCase{"rgb(20% 40% 60%)", 0x336699, 0}, ColorCase{"rgb(49.8% 0 0)", 0x7F0000, 0},
        ColorCase{"rgb(10% 30% 70%)", 0x1A4DB3, 0}, ColorCase{"rgb(0.1% 0 0)", 0x000000, 0},
        ColorCase{"rgb(0.2% 0 0)", 0x010000, 0}, ColorCase{"rgb(300 -5 0)", 0xFF0000, 0},
        ColorCase{"rgb(127.5, 0, 0)", 0x800000, 0}, ColorCase{"rgb(50%, 0%, 0%)", 0x800000, 0},
        ColorCase{"rgba(255,0,0,0.5)", 0xFF7F7F, 0}, ColorCase{"rgb(255 0 0 / 50%)", 0xFF7F7F, 0},
        ColorCase{"rgb(0 0 255 / 0.2)", 0xCCCCFF, 0}, ColorCase{"rgb(none 0 0)", 0x000000, 0},
        ColorCase{"rgb(10 20% 30)", 0x0A331E, 0}, ColorCase{"rgb(255 0 0 / none)", 0xFFFFFF, 0},
        ColorCase{"rgba(0 255 0)", 0x00FF00, 0}, ColorCase{"rgba(0 255 0 / 50%)", 0x7FFF7F, 0},
        ColorCase{"rgb(1e2 0 0)", 0x640000, 0}, ColorCase{"rgb(100.0 0 0)", 0x640000, 0},
        ColorCase{"rgb(+100 0 0)", 0x640000, 0}, ColorCase{"rgb(25.5% 0 0)", 0x410000, 0},
        ColorCase{"rgb(0 0 0 / 150%)", 0x000000, 0}, ColorCase{"rgb(0 0 255 / -1)", 0xFFFFFF, 0},
        ColorCase{"rgb(255 0 0 / 0.25)", 0xFFBFBF, 0},
        ColorCase{"rgb(255 0 0 / 0.75)", 0xFF4040, 0}, ColorCase{"rgb(255 0 0 / 0.1)", 0xFFE5E5, 0},
        ColorCase{"rgb(255 0 0 / 0.9)", 0xFF1919, 0},
        ColorCase{"rgb(100 150 200 / 0.3)", 0xD0DFEE, 0},
        ColorCase{"rgb(100 150 200 / 0.7)", 0x92B5D8, 0},
        ColorCase{"rgb(7 77 177 / 0.33)", 0xADC4E5, 0}, ColorCase{"RGB(100 0 0)", 0x640000, 0},
        ColorCase{"Rgba(100, 0, 0, .5)", 0xB17F7F, 0}));

// hsl(), hsla() and hwb(): hues in every angle unit, saturation clamped, whiteness and blackness
// normalised.
INSTANTIATE_TEST_SUITE_P(
    HslHwb, CssColorTest,
    testing::Values(
        ColorCase{"hsl(0 100% 25%)", 0x800000, 0}, ColorCase{"hsl(0, 100%, 25%)", 0x800000, 0},
        ColorCase{"hsl(120 50% 50%)", 0x40BF40, 0}, ColorCase{"hsl(120, 50%, 50%)", 0x40BF40, 0},
        ColorCase{"hsl(200 60% 70%)", 0x85C2E0, 0}, ColorCase{"hsl(30 100% 75%)", 0xFFBF80, 0},
        ColorCase{"hwb(0 20% 30%)", 0xB33333, 0}, ColorCase{"hwb(90 50% 60%)", 0x747474, 0},
        ColorCase{"hsl(-120 100% 50%)", 0x0000FF, 0}, ColorCase{"hsl(480 100% 50%)", 0x00FF00, 0},
        ColorCase{"hsl(0.5turn 100% 50%)", 0x00FFFF, 0},
        ColorCase{"hsl(120 -10% 50%)", 0x808080, 0}, ColorCase{"hsl(120 100% 150%)", 0xFFFFFF, 0},
        ColorCase{"hsl(none 100% 50%)", 0xFF0000, 0},
        ColorCase{"hsl(0 100% 50% / 0.5)", 0xFF7F7F, 0}, ColorCase{"hsl(120 50 50)", 0x40BF40, 0},
        ColorCase{"hsl(120deg, 50%, 50%)", 0x40BF40, 0},
        ColorCase{"hsl(120deg 50% 50%)", 0x40BF40, 0}, ColorCase{"hsl(2rad 50% 50%)", 0x4BBF40, 0},
        ColorCase{"hsl(200grad 50% 50%)", 0x40BFBF, 0},
        ColorCase{"hsl(120, 50%, 50%, 0.5)", 0x9FDF9F, 0},
        ColorCase{"hsla(120 50% 50%)", 0x40BF40, 0},
        ColorCase{"hsl(120 50% 50% / 0.5)", 0x9FDF9F, 0},
        ColorCase{"hsl(120 none 50%)", 0x808080, 0}, ColorCase{"hsl(33 77% 41%)", 0xB97118, 0},
        ColorCase{"hsl(271 33% 83%)", 0xD4C5E2, 0}, ColorCase{"hwb(120 20% 20%)", 0x33CC33, 0},
        ColorCase{"hwb(120 20 20)", 0x33CC33, 0}, ColorCase{"hwb(120 60% 60%)", 0x808080, 0},
        ColorCase{"hwb(200 10% 5% / 0.5)", 0x8CD4F8, 0},
        ColorCase{"hwb(none 20% 20%)", 0xCC3333, 0}, ColorCase{"hwb(30deg 0% 0%)", 0xFF8000, 0}));

// lab(), lch(), oklab(), oklch(): converted, so within one level.
INSTANTIATE_TEST_SUITE_P(
    LabLch, CssColorTest,
    testing::Values(
        ColorCase{"lab(50 20 30)", 0xA16945, 1}, ColorCase{"lch(50 40 120)", 0x638038, 1},
        ColorCase{"oklab(0.6 0.1 -0.1)", 0x9F63BA, 1},
        ColorCase{"oklch(0.6 0.15 250)", 0x2784D5, 1}, ColorCase{"oklch(0.9 0.4 30)", 0xFF0000, 1},
        ColorCase{"lab(50% 20% 30%)", 0xA96537, 1}, ColorCase{"lab(0 0 0)", 0x000000, 1},
        ColorCase{"lab(100 0 0)", 0xFFFFFF, 1}, ColorCase{"lab(120 0 0)", 0xFFFFFF, 1},
        ColorCase{"lab(-10 0 0)", 0x000000, 1}, ColorCase{"lab(50 -80 60)", 0x009200, 1},
        ColorCase{"lab(75 10 -40 / 0.5)", 0xD5DAFF, 1}, ColorCase{"lab(none 20 30)", 0x2A0000, 1},
        ColorCase{"lch(0 0 0)", 0x000000, 1}, ColorCase{"lch(60 50 -30)", 0xC972BE, 1},
        ColorCase{"lch(60 -50 30)", 0x919191, 1}, ColorCase{"lch(60% 50% 30deg)", 0xFB5254, 1},
        ColorCase{"lch(70 40 0.5turn)", 0x3FBFA9, 1}, ColorCase{"lch(50 40 none)", 0xB35979, 1},
        ColorCase{"oklab(0 0 0)", 0x000000, 1}, ColorCase{"oklab(1 0 0)", 0xFFFFFF, 1},
        ColorCase{"oklab(0.5 0.1 0.1)", 0xA14203, 1}, ColorCase{"oklab(50% 25% -25%)", 0x81459A, 1},
        ColorCase{"oklab(1.2 0 0)", 0xFFFFFF, 1},
        ColorCase{"oklab(0.7 -0.2 0.1 / 40%)", 0x99E7BB, 1},
        ColorCase{"oklch(0.7 0.1 200)", 0x40B1B7, 1}, ColorCase{"oklch(70% 50% 200)", 0x00C0CF, 1},
        ColorCase{"oklch(0.7 -0.1 200)", 0x9E9E9E, 1},
        ColorCase{"oklch(0.5 0.2 none)", 0xB4065F, 1},
        ColorCase{"oklch(0.63 0.26 29.23)", 0xFF0000, 1},
        ColorCase{"oklch(0.45 0.31 264.05)", 0x0004FD, 1}));

// color() in every predefined space.
INSTANTIATE_TEST_SUITE_P(
    Predefined, CssColorTest,
    testing::Values(ColorCase{"color(rec2020 0.5 0.5 0.5)", 0x8B8B8B, 1},
                    ColorCase{"color(rec2020 0.2 0.3 0.4)", 0x245E76, 1},
                    ColorCase{"color(rec2020 0.01 0.02 0.03)", 0x020F14, 1},
                    ColorCase{"color(srgb 0.5 0.5 0.5)", 0x808080, 0},
                    ColorCase{"color(srgb 0.502 0 0)", 0x800000, 0},
                    ColorCase{"color(display-p3 0.5 0.2 0.8)", 0x8A2CD4, 1},
                    ColorCase{"color(display-p3-linear 0.5 0.2 0.8)", 0xC678EE, 1},
                    ColorCase{"color(a98-rgb 0.5 0.2 0.8)", 0x9330D1, 1},
                    ColorCase{"color(prophoto-rgb 0.5 0.2 0.8)", 0x9D01E3, 1},
                    ColorCase{"color(xyz 0.2 0.3 0.4)", 0x00A7A4, 1},
                    ColorCase{"color(xyz-d50 0.2 0.3 0.4)", 0x00A8BD, 1},
                    ColorCase{"color(srgb-linear 0.2 0.3 0.4)", 0x7C95AA, 1},
                    ColorCase{"color(srgb 1 0 0)", 0xFF0000, 0},
                    ColorCase{"color(srgb 100% 0% 0%)", 0xFF0000, 0},
                    ColorCase{"color(srgb 0.2 0.4 0.6 / 0.5)", 0x99B2CC, 0},
                    ColorCase{"color(srgb none 0.5 0.5)", 0x008080, 0},
                    ColorCase{"color(xyz-d65 0.2 0.3 0.4)", 0x00A7A4, 1},
                    ColorCase{"color(xyz 20% 30% 40%)", 0x00A7A4, 1},
                    ColorCase{"color(display-p3 1 0 0)", 0xFF0000, 1},
                    ColorCase{"color(display-p3 0 1 0)", 0x00FF00, 1},
                    ColorCase{"color(a98-rgb 1 0 0)", 0xFF0000, 1},
                    ColorCase{"color(prophoto-rgb 0.1 0.1 0.1)", 0x222222, 1},
                    ColorCase{"color(prophoto-rgb 0.01 0.02 0.03)", 0x000306, 1},
                    ColorCase{"color(rec2020 1 0 0)", 0xFF0000, 1},
                    ColorCase{"color(srgb-linear 0.5 0.5 0.5)", 0xBCBCBC, 1},
                    ColorCase{"color(srgb-linear 0.001 0.002 0.003)", 0x03070A, 1},
                    ColorCase{"color(xyz-d50 0.9642 1 0.8252)", 0xFFFFFF, 1},
                    ColorCase{"color(srgb 1.5 -0.5 0.5)", 0xFF0080, 0}));

// color-mix(): spaces, hue methods, percentages, alpha, `none`.
INSTANTIATE_TEST_SUITE_P(
    ColorMix, CssColorTest,
    testing::Values(
        ColorCase{"color-mix(in hsl longer hue, hsl(30 100% 50%) 75%, hsl(90 100% 50%))", 0xFF00BF,
                  0},
        ColorCase{"color-mix(in hsl longer hue, hsl(90 100% 50%) 75%, hsl(30 100% 50%))", 0x00FFBF,
                  0},
        ColorCase{"color-mix(in hsl increasing hue, hsl(90 100% 50%) 75%, hsl(30 100% 50%))",
                  0x00FFBF, 0},
        ColorCase{"color-mix(in hsl decreasing hue, hsl(30 100% 50%) 75%, hsl(90 100% 50%))",
                  0xFF00BF, 0},
        ColorCase{"color-mix(in hsl shorter hue, hsl(10 100% 50%) 75%, hsl(300 100% 50%))",
                  0xFF0020, 0},
        ColorCase{"color-mix(in hsl shorter hue, hsl(300 100% 50%) 75%, hsl(10 100% 50%))",
                  0xFF00B5, 0},
        ColorCase{"color-mix(in oklch longer hue, oklch(0.7 0.15 30) 25%, oklch(0.7 0.15 90))",
                  0x00BB87, 1},
        ColorCase{"color-mix(in lch, white 30%, blue)", 0x865BFF, 1},
        ColorCase{"color-mix(in oklch, oklch(0.5 0 0), oklch(0.7 0.1 200))", 0x7A7D9E, 1},
        ColorCase{"color-mix(in hsl, hsl(0 0% 50%) 40%, hsl(200 80% 50%))", 0x7342BD, 0},
        ColorCase{"color-mix(in hwb, white 40%, hwb(200 0% 0%))", 0x66CCFF, 0},
        ColorCase{"color-mix(red, blue)", 0x8C53A2, 1},
        ColorCase{"color-mix(in srgb, red, blue)", 0x800080, 0},
        ColorCase{"color-mix(in srgb, red 30%, blue)", 0x4D00B3, 0},
        ColorCase{"color-mix(in hsl, red, blue)", 0xFF00FF, 0},
        ColorCase{"color-mix(in srgb, red 20%, blue 20%)", 0xCC99CC, 0},
        ColorCase{"color-mix(in oklch longer hue, red, blue)", 0x009300, 1},
        ColorCase{"color-mix(in srgb, rgb(255 0 0 / 0.5), blue)", 0x8040BF, 0},
        ColorCase{"color-mix(in srgb, rgb(from red calc(r * 2) g b) 50%, black)", 0xFF0000, 0},
        ColorCase{"color-mix(in srgb, rgb(510 0 0), black)", 0x800000, 0},
        ColorCase{"color-mix(in srgb, rgb(510, 0, 0), black)", 0x800000, 0},
        ColorCase{"color-mix(in srgb, color(srgb 2 0 0), black)", 0xFF0000, 0},
        ColorCase{"color-mix(in lch, white, blue)", 0xAF89FF, 1},
        ColorCase{"color-mix(in oklch, white, blue)", 0x73A3FF, 1},
        ColorCase{"color-mix(in hsl, white, blue)", 0x9F9FDF, 0},
        ColorCase{"color-mix(in hwb, white, blue)", 0x8080FF, 0},
        ColorCase{"color-mix(in lch, gray, red)", 0xC86147, 1},
        ColorCase{"color-mix(in oklch, black, red)", 0x630000, 1},
        ColorCase{"color-mix(in oklch, #888, #f00)", 0xCA6759, 1},
        ColorCase{"color-mix(in lch, rgb(50 50 50), red)", 0x983722, 1},
        ColorCase{"color-mix(in hsl shorter hue, hsl(30 100% 50%), hsl(300 100% 50%))", 0xFF0040,
                  0},
        ColorCase{"color-mix(in hsl longer hue, hsl(30 100% 50%), hsl(300 100% 50%))", 0x00FFBF, 0},
        ColorCase{"color-mix(in hsl increasing hue, hsl(300 100% 50%), hsl(30 100% 50%))", 0xFF0040,
                  0},
        ColorCase{"color-mix(in hsl decreasing hue, hsl(30 100% 50%), hsl(300 100% 50%))", 0xFF0040,
                  0},
        ColorCase{"color-mix(in oklch increasing hue, red, blue)", 0x009300, 1},
        ColorCase{"color-mix(in oklch decreasing hue, red, blue)", 0xBA00C2, 1},
        ColorCase{"color-mix(in lch longer hue, red, blue)", 0x008240, 1},
        ColorCase{"color-mix(in srgb, red 80%, blue 40%)", 0xAA0055, 0},
        ColorCase{"color-mix(in srgb, red 0%, blue 0%)", 0xFFFFFF, 0},
        ColorCase{"color-mix(in srgb, 30% red, blue)", 0x4D00B3, 0},
        ColorCase{"color-mix(in srgb, red, 30% blue)", 0xB3004D, 0},
        ColorCase{"color-mix(in srgb, red calc(20% + 10%), blue)", 0x4D00B3, 0},
        ColorCase{"color-mix(in srgb, transparent, blue)", 0x7F7FFF, 0},
        ColorCase{"color-mix(in oklab, transparent, blue)", 0x7F7FFF, 1},
        ColorCase{"color-mix(in srgb, rgb(255 0 0 / 0.2), rgb(0 0 255 / 0.8))", 0x997FE5, 0},
        ColorCase{"color-mix(in srgb, rgb(none 100 200), rgb(50 none 0))", 0x326464, 0},
        ColorCase{"color-mix(in lab, lab(50 none 20), lab(70 40 none))", 0xD77270, 1},
        ColorCase{"color-mix(in oklch, oklch(0.7 0.1 none), oklch(0.5 0.2 100))", 0x968000, 1},
        ColorCase{"color-mix(in srgb-linear, red, blue)", 0xBC00BC, 1},
        ColorCase{"color-mix(in xyz, red, blue)", 0xBC00BC, 1},
        ColorCase{"color-mix(in xyz-d50, red, blue)", 0xBC00BC, 1},
        ColorCase{"color-mix(in display-p3, red, blue)", 0x800A91, 1},
        ColorCase{"color-mix(in a98-rgb, red, blue)", 0x800080, 1},
        ColorCase{"color-mix(in prophoto-rgb, red, blue)", 0xBA039D, 1},
        ColorCase{"color-mix(in rec2020, red, blue)", 0xA21393, 1},
        ColorCase{"color-mix(in lab, red, blue)", 0xC10088, 1},
        ColorCase{"color-mix(in display-p3-linear, red, blue)", 0xBC00BC, 1},
        ColorCase{"color-mix(in srgb, color-mix(in srgb, red, blue), lime)", 0x408040, 0},
        ColorCase{"color-mix(in srgb, canvastext, white)", 0x808080, 0},
        ColorCase{"color-mix(in srgb, light-dark(red, lime), white)", 0xFF8080, 0},
        ColorCase{"color-mix(in srgb, rgb(from red r g b), blue)", 0x800080, 0}));

// Relative colour syntax: channel keywords, calc() on them, origin alpha.
INSTANTIATE_TEST_SUITE_P(
    Relative, CssColorTest,
    testing::Values(ColorCase{"rgb(from red r g b)", 0xFF0000, 0},
                    ColorCase{"rgb(from red calc(r / 2) g b)", 0x800000, 0},
                    ColorCase{"hsl(from red h s l)", 0xFF0000, 0},
                    ColorCase{"oklch(from red l c h)", 0xFF0000, 1},
                    ColorCase{"color(from red srgb r g b)", 0xFF0000, 0},
                    ColorCase{"rgb(from rgb(127.5 0 0) r g b)", 0x800000, 0},
                    ColorCase{"rgb(from rebeccapurple r g b / 0.5)", 0xB299CC, 0},
                    ColorCase{"rgb(from rebeccapurple b g r)", 0x993366, 0},
                    ColorCase{"rgb(from rebeccapurple calc(r + 50) g b)", 0x983399, 0},
                    ColorCase{"rgb(from rebeccapurple 50% g b)", 0x803399, 0},
                    ColorCase{"rgb(from rebeccapurple r g b / calc(alpha / 2))", 0xB299CC, 0},
                    ColorCase{"rgb(from rgb(10 20 30 / 0.5) r g b)", 0x84898E, 0},
                    ColorCase{"rgb(from rgb(10 20 30 / 0.5) r g b / alpha)", 0x84898E, 0},
                    ColorCase{"rgb(from #123456 r g b / 1)", 0x123456, 0},
                    ColorCase{"rgb(from red none g b)", 0x000000, 0},
                    ColorCase{"rgb(from hsl(120 100% 25%) r g b)", 0x008000, 0},
                    ColorCase{"hsl(from rebeccapurple h s l)", 0x663399, 0},
                    ColorCase{"hsl(from rebeccapurple calc(h + 180) s l)", 0x669933, 0},
                    ColorCase{"hsl(from rebeccapurple h calc(s / 2) l)", 0x664C80, 1},
                    ColorCase{"hsl(from rebeccapurple h s calc(l + 20))", 0x9966CC, 0},
                    ColorCase{"hsl(from rgb(128 128 128) calc(h + 90) 50 l)", 0x80C041, 0},
                    ColorCase{"hwb(from red h w b)", 0xFF0000, 0},
                    ColorCase{"hwb(from red h calc(w + 30) b)", 0xFF4D4D, 0},
                    ColorCase{"lab(from red l a b)", 0xFF0000, 1},
                    ColorCase{"lab(from red calc(l - 20) a b)", 0xBD0000, 1},
                    ColorCase{"lch(from red l c calc(h + 120))", 0x00A33D, 1},
                    ColorCase{"lch(from blue l calc(c / 2) h)", 0x4D329F, 1},
                    ColorCase{"oklab(from red l a b)", 0xFF0000, 1},
                    ColorCase{"oklab(from red calc(l * 0.8) a b)", 0xD00000, 1},
                    ColorCase{"oklch(from red l c calc(h + 180))", 0x00A9DB, 1},
                    ColorCase{"oklch(from red calc(l - 0.2) c h)", 0xB40000, 1},
                    ColorCase{"oklch(from red l calc(c * 0.5) h / 0.5)", 0xE4B3AC, 1},
                    ColorCase{"oklch(from #336699 l c h)", 0x336699, 1},
                    ColorCase{"color(from red srgb r g b / 0.5)", 0xFF7F7F, 0},
                    ColorCase{"color(from red srgb calc(r * 0.5) g b)", 0x800000, 0},
                    ColorCase{"color(from red display-p3 r g b)", 0xFF0000, 1},
                    ColorCase{"color(from red xyz x y z)", 0xFF0000, 1},
                    ColorCase{"color(from red xyz-d50 x y z)", 0xFF0000, 1},
                    ColorCase{"color(from red srgb-linear r g b)", 0xFF0000, 1},
                    ColorCase{"color(from red rec2020 r g calc(b + 0.3))", 0xFE006D, 1},
                    ColorCase{"rgb(from color-mix(in srgb, red, blue) r g b)", 0x800080, 0}));

// alpha(): the origin colour with another alpha, `alpha` standing for the origin's.
INSTANTIATE_TEST_SUITE_P(
    RelativeAlpha, CssColorTest,
    testing::Values(ColorCase{"alpha(from red / 0.5)", 0xFF7F7F, 0},
                    ColorCase{"alpha(from rgb(0 0 255 / 0.5) / calc(alpha * 2))", 0x0000FF, 0},
                    ColorCase{"alpha(from alpha(from red / 0.5) / calc(alpha / 2))", 0xFFBFBF, 0},
                    ColorCase{"alpha(from red / none)", 0xFFFFFF, 0},
                    ColorCase{"alpha(from hsl(120 100% 25%) / 40%)", 0x99CC99, 0},
                    ColorCase{"alpha(from oklch(0.6 0.15 250) / 0.3)", 0xBEDAF2, 1},
                    ColorCase{"ALPHA(FROM red / 0.5)", 0xFF7F7F, 0}));

// Lengths in channels, divided out to numbers: em and rem at the initial font size of 16px.
INSTANTIATE_TEST_SUITE_P(LengthQuotients, CssColorTest,
                         testing::Values(ColorCase{"rgb(calc(1em / 1px * 10) 0 0)", 0xA00000, 0},
                                         ColorCase{"rgb(calc(1rem / 1px * 10) 0 0)", 0xA00000, 0},
                                         ColorCase{"rgb(calc(10em / 1em * 16) 0 0)", 0xA00000, 0},
                                         ColorCase{"rgb(calc(abs(-200)) calc(sign(-3) * -100) 0)",
                                                   0xC86400, 0}));

// Font-relative lengths at the font size and the root's that the context gives (10px and 20px
// here), in the default serif font: Chromium 156's colour for each in a 10px element of a 20px
// root, as getComputedStyle shows it.
TEST(ColorContextTest, FontRelativeLengthsResolveAtTheContextsFontSizes) {
    // The element's font is 10px and the root's 20px, so calc(1em / 1px * 8) is 80 and calc(1rem /
    // 1px * 8) is 160. Each red value below is eight times the unit's size in pixels, rounded to a
    // level.
    const ColorContext context{.fonts = {10.0, 20.0}};
    // The root units come out about twice their element counterparts (rem 160 against em 80, rch
    // 80 against ch 40, rcap 105 against cap 52). The EM row checks that unit names ignore case.
    const std::pair<const char*, int> cases[] = {
        {"em", 80},   {"ex", 37},   {"ch", 40},  {"cap", 52}, {"ic", 80},
        {"lh", 88},   {"rem", 160}, {"rex", 73}, {"rch", 80}, {"rcap", 105},
        {"ric", 160}, {"rlh", 184}, {"vw", 102}, {"EM", 80},
    };
    for (const auto& [unit, red] : cases) {
        // For "ex" this builds rgb(calc(1ex / 1px * 8) 0 0); dividing by 1px leaves a plain
        // number, which is what a channel accepts.
        const std::string css = std::string("rgb(calc(1") + unit + " / 1px * 8) 0 0)";
        const auto color = Parse(css, context);
        // A unit the parser cannot resolve would leave no colour, and the assertion stops that row
        // with its CSS text.
        ASSERT_TRUE(color.has_value()) << css;
        // The colour is compared before painting: only red is set, in bits 16 to 23, and alpha is
        // 1, so no compositing is needed.
        EXPECT_EQ(ToHexColor(*color), static_cast<HexColor>(red) << 16) << css;
    }
    // Relative colours, hues and color-mix() percentages read them too.
    EXPECT_EQ(Painted("rgb(from red calc(r - 1em / 1px * 8) g b)", context), 0xAF0000);
    // 1em is 10px here, so the hue is 100 degrees. hsl(100 100% 50%) has red at (120 - 100) / 60
    // of full, which is 85, giving 0x55FF00.
    EXPECT_EQ(Painted("hsl(calc(1em / 1px * 10) 100% 50%)", context), 0x55FF00);
    // 10px times 5% makes 50%, an even mix of red and blue.
    EXPECT_EQ(Painted("color-mix(in srgb, red calc(1em / 1px * 5%), blue)", context), 0x800080);
    // Absolute units ignore the context. 1cm is 96 / 2.54 ≈ 37.8px, doubled to 75.6, which rounds
    // to 76, or 0x4C.
    EXPECT_EQ(Painted("rgb(calc(1cm / 1px * 2) 0 0)", context), 0x4C0000);
}

// Math functions in channels.
INSTANTIATE_TEST_SUITE_P(
    Calc, CssColorTest,
    testing::Values(ColorCase{"rgb(calc(255 * 0.5) 0 0)", 0x800000, 0},
                    ColorCase{"rgb(calc(127.5) 0 0)", 0x800000, 0},
                    ColorCase{"rgb(255 0 0 / calc(1/3))", 0xFFAAAA, 0},
                    ColorCase{"hsl(calc(60 * 2) 50% 50%)", 0x40BF40, 0},
                    ColorCase{"hsl(calc(60deg * 2) 50% 50%)", 0x40BF40, 0},
                    ColorCase{"hsl(calc(1turn / 3) 50% 50%)", 0x40BF40, 0},
                    ColorCase{"rgb(calc(100 + 55) 0 0)", 0x9B0000, 0},
                    ColorCase{"rgb(calc(100 - 55) 0 0)", 0x2D0000, 0},
                    ColorCase{"rgb(calc((100 + 55) / 2) 0 0)", 0x4E0000, 0},
                    ColorCase{"rgb(calc(2 * (100 + 27)) 0 0)", 0xFE0000, 0},
                    ColorCase{"rgb(calc(50% + 10%) 0 0)", 0x990000, 0},
                    ColorCase{"rgb(calc(50% * 2) 0 0)", 0xFF0000, 0},
                    ColorCase{"rgb(calc(2 * 50%) 0 0)", 0xFF0000, 0},
                    ColorCase{"rgb(calc(50% / 2) 0 0)", 0x400000, 0},
                    ColorCase{"rgb(calc(100 / 0) 0 0)", 0xFF0000, 0},
                    ColorCase{"rgb(calc(-100 / 0) 0 0)", 0x000000, 0},
                    ColorCase{"rgb(min(100, 200) max(10, 20) clamp(0, 300, 255))", 0x6414FF, 0},
                    ColorCase{"rgb(min(10%, 20%) 0 0)", 0x1A0000, 0},
                    ColorCase{"rgb(calc(min(100, 50) * 2) 0 0)", 0x640000, 0},
                    ColorCase{"rgb(calc(infinity) 0 0)", 0xFF0000, 0},
                    ColorCase{"rgb(calc(pi * 10) 0 0)", 0x1F0000, 0},
                    ColorCase{"rgb(calc(e * 10) 0 0)", 0x1B0000, 0},
                    ColorCase{"rgb(calc(nan) 255 0)", 0x00FF00, 0},
                    ColorCase{"rgb(calc(255) calc(128) calc(0))", 0xFF8000, 0},
                    ColorCase{"rgb(calc(255), calc(128), calc(0))", 0xFF8000, 0},
                    ColorCase{"rgb(CALC(100) 0 0)", 0x640000, 0},
                    ColorCase{"rgb(0 0 0 / calc(50%))", 0x7F7F7F, 0},
                    ColorCase{"rgb(0 0 0 / calc(0.5 * 2))", 0x000000, 0},
                    ColorCase{"lab(calc(50 + 10) 20 30)", 0xBD835D, 1},
                    ColorCase{"rgb(abs(-100) 0 0)", 0x640000, 0},
                    ColorCase{"rgb(round(100.4) 0 0)", 0x640000, 0},
                    ColorCase{"hsl(calc(1rad) 50% 50%)", 0xBFBA40, 0}));

// Hex colours, named colours, keywords and system colours (light).
INSTANTIATE_TEST_SUITE_P(
    Keywords, CssColorTest,
    testing::Values(ColorCase{"light-dark(red, blue)", 0xFF0000, 0},
                    ColorCase{"#ff000080", 0xFF7F7F, 0}, ColorCase{"#f008", 0xFF7777, 0},
                    ColorCase{"transparent", 0xFFFFFF, 0}, ColorCase{"#ABCDEF", 0xABCDEF, 0},
                    ColorCase{"#abcdef", 0xABCDEF, 0}, ColorCase{"#ABC", 0xAABBCC, 0},
                    ColorCase{"#AbCd", 0xB5C4D3, 0}, ColorCase{"RED", 0xFF0000, 0},
                    ColorCase{"ReBeCcApUrPlE", 0x663399, 0}, ColorCase{"Canvas", 0xFFFFFF, 0},
                    ColorCase{"canvastext", 0x000000, 0}, ColorCase{"LinkText", 0x0000EE, 0},
                    ColorCase{"Highlight", 0x3367D1, 0}, ColorCase{"buttonface", 0xEFEFEF, 0},
                    ColorCase{"-webkit-link", 0x0000EE, 0}));

// Clamping at parse time, seen through a mix that keeps out-of-range channels: rgb() to
// 0..255, hsl() and hwb() not below 0 (comma-separated hsl() not above 100% either), lab() and
// the like by their own ranges; relative rgb(), hsl() and hwb() are not clamped.
INSTANTIATE_TEST_SUITE_P(
    Clamping, CssColorTest,
    testing::Values(
        ColorCase{"color-mix(in srgb, color(srgb 2 -1 0.5), black)", 0xFF0040, 0},
        ColorCase{"color-mix(in srgb, hsl(120 100% -50%), white)", 0x808080, 0},
        ColorCase{"color-mix(in srgb, hsl(120 100% 150%), black)", 0xFF80FF, 0},
        ColorCase{"color-mix(in srgb, hsl(120 150% 50%), black)", 0x009F00, 0},
        ColorCase{"color-mix(in srgb, hsl(120 50% -10%), white)", 0x808080, 0},
        ColorCase{"color-mix(in srgb, hsl(120, -50%, 50%), black)", 0x404040, 0},
        ColorCase{"color-mix(in srgb, hsl(120, 100%, -50%), white)", 0x808080, 0},
        ColorCase{"color-mix(in srgb, hsl(120, 100%, 150%), black)", 0x808080, 0},
        ColorCase{"color-mix(in srgb, hsl(120, 150%, 50%), black)", 0x008000, 0},
        ColorCase{"color-mix(in srgb, hsl(from red h calc(s - 200) l), black)", 0x008080, 0},
        ColorCase{"color-mix(in srgb, hsl(from red h s calc(l * 3)), black)", 0x80FFFF, 0},
        ColorCase{"color-mix(in srgb, hsl(from red h s calc(l + 100)), black)", 0x80FFFF, 0},
        ColorCase{"color-mix(in srgb, hsl(from red h s calc(l - 100)), white)", 0x008080, 0},
        ColorCase{"color-mix(in srgb, hwb(120 -20% -30%), black)", 0x008000, 0},
        ColorCase{"color-mix(in srgb, hwb(120 -20% 30%), black)", 0x005900, 0},
        ColorCase{"color-mix(in srgb, hwb(120 150% 30%), black)", 0x6A6A6A, 0},
        ColorCase{"color-mix(in srgb, hwb(120 20% -30%), black)", 0x1A801A, 0},
        ColorCase{"color-mix(in srgb, hwb(from red h calc(w - 50) b), black)", 0x800000, 0},
        ColorCase{"color-mix(in srgb, lab(150 0 0), black)", 0x7F8080, 1},
        ColorCase{"color-mix(in srgb, lab(from lab(50 0 0) calc(l + 80) a b), black)", 0x7F8080, 1},
        ColorCase{"color-mix(in srgb, lab(from lab(50 0 0) calc(l - 80) a b), white)", 0x808080, 1},
        ColorCase{"color-mix(in srgb, lch(-10 0 0), white)", 0x808080, 1},
        ColorCase{"color-mix(in srgb, lch(50 -20 30), white)", 0xBBBBBB, 1},
        ColorCase{"color-mix(in srgb, lch(from lch(50 30 30) l calc(c - 100) h), white)", 0xBBBBBB,
                  1},
        ColorCase{"color-mix(in srgb, oklab(-0.5 0 0), white)", 0x808080, 1},
        ColorCase{"color-mix(in srgb, oklch(1.5 0 0), black)", 0x7F8080, 1},
        ColorCase{"color-mix(in srgb, oklch(from oklch(0.5 0.1 30) l calc(c - 1) h), white)",
                  0xB1B1B1, 1},
        ColorCase{"color-mix(in srgb, oklch(from red calc(l + 1) c h), black)", 0xC75749, 1},
        ColorCase{"color-mix(in srgb, rgb(-100 300 0), black)", 0x008000, 0},
        ColorCase{"color-mix(in srgb, rgb(0 0 0 / 2), white)", 0x808080, 0},
        ColorCase{"color-mix(in srgb, rgb(from hsl(120 100% 50%) calc(r * 2) g b), black)",
                  0x008000, 0},
        ColorCase{
            "color-mix(in srgb, rgb(from red r g b / calc(alpha * 3)) 50%, rgb(0 0 255 / 0.5))",
            0xBF4080, 0},
        ColorCase{"hsl(120 150% 40%)", 0x00FF00, 0}, ColorCase{"hsl(120, 150%, 40%)", 0x00CC00, 0},
        ColorCase{"hsl(from red h calc(s * 2) l)", 0xFF0000, 0},
        ColorCase{"hwb(120 -20% 30%)", 0x00B300, 0},
        ColorCase{"lab(from lab(150 0 0) l a b)", 0xFFFFFF, 1}));

// Values as frameworks write them once their custom properties are substituted (Bootstrap's
// rgba() lists, Bulma's hsl() with calc(), Tailwind's oklch() and color-mix() with transparent).
INSTANTIATE_TEST_SUITE_P(
    Frameworks, CssColorTest,
    testing::Values(ColorCase{"rgba(13, 110, 253, 1)", 0x0D6EFD, 0},
                    ColorCase{"rgba(13,110,253,.5)", 0x86B6FE, 0},
                    ColorCase{"rgb(59 130 246 / 1)", 0x3B82F6, 0},
                    ColorCase{"rgb(59 130 246 / .5)", 0x9DC0FA, 0},
                    ColorCase{"hsl(221deg, 14%, calc(100% - 4%))", 0xF3F4F6, 0},
                    ColorCase{"hsla(221, 14%, calc(96% + 0%), 1)", 0xF3F4F6, 0},
                    ColorCase{"hsl(221 14% calc(96% - 10%))", 0xD6D9E0, 0},
                    ColorCase{"hsla(171deg, 100%, 41%, 0.5)", 0x7FE8D8, 0},
                    ColorCase{"oklch(62.3% 0.214 259.815)", 0x2B7FFF, 1},
                    ColorCase{"oklch(97.1% 0.013 17.38)", 0xFEF2F2, 1},
                    ColorCase{"color-mix(in oklab, oklch(62.3% 0.214 259.815) 50%, transparent)",
                              0x95BFFF, 1},
                    ColorCase{"color-mix(in srgb, #0d6efd 50%, transparent)", 0x86B6FE, 0},
                    ColorCase{"color-mix(in oklab, red 10%, transparent)", 0xFFE5E5, 1},
                    ColorCase{"rgb(255 255 255 / 0.95)", 0xFFFFFF, 0},
                    ColorCase{"#0000", 0xFFFFFF, 0}, ColorCase{"#00000000", 0xFFFFFF, 0},
                    ColorCase{"rgba(0,0,0,.075)", 0xECECEC, 0},
                    ColorCase{"rgb(33, 37, 41)", 0x212529, 0},
                    ColorCase{"hsl(0deg 0% 100% / 0.8)", 0xFFFFFF, 0},
                    ColorCase{"color-mix(in oklch, oklch(0.7 0.2 30), white 20%)", 0xFF8572, 1},
                    ColorCase{"oklch(from oklch(0.6 0.2 250) calc(l + 0.1) c h)", 0x00A1FF, 1},
                    ColorCase{"hsl(from #0d6efd h s calc(l - 10))", 0x0257D5, 0},
                    ColorCase{"rgb(from #0d6efd r g b / 0.25)", 0xC2DBFE, 0},
                    ColorCase{"lab(from #0d6efd l a b / 50%)", 0x86B6FE, 1},
                    ColorCase{"oklch(0.5 0.1 250deg)", 0x32669A, 1},
                    ColorCase{"color(display-p3 0.2 0.4 0.9 / 0.8)", 0x4886F1, 1},
                    ColorCase{"hsla(221,14%,calc(100% - 4%),1)", 0xF3F4F6, 0}));

// Forms that the browser rejects (it keeps the declaration before them).
class InvalidColorTest : public testing::TestWithParam<std::string> {};

// Each rejected form must give no colour at all, not a fallback such as black or transparent.
TEST_P(InvalidColorTest, IsNoColour) { EXPECT_EQ(Parse(GetParam()), std::nullopt) << GetParam(); }

// The list covers wrong argument counts, commas mixed with spaces or with a slash, numbers mixed
// with percentages in comma syntax, and units a channel cannot take. It also has a minus in calc()
// with no space before its operand, empty or whitespace-only input, and CSS-wide keywords. Unknown
// functions and spaces, trailing commas, and unclosed or doubly sloshed functions are included
// too.
INSTANTIATE_TEST_SUITE_P(
    Rejected, InvalidColorTest,
    testing::Values(
        "color-mix(in srgb, red, blue, lime)", "color-mix(in srgb, red 150%, blue)",
        "color-mix(in srgb, red -10%, blue)", "color-mix(in srgb hue, red, blue)",
        "color-mix(in srgb shorter hue, red, blue)", "color-mix(in oklch longer, red, blue)",
        "color-mix(in foo, red, blue)", "color-mix(in srgb red, blue)",
        "color-mix(in srgb, red blue)", "color-mix(in srgb, red)",
        "color-mix(in srgb, red 10% 20%, blue)", "color-mix(in srgb,, red, blue)",
        "light-dark(red)", "light-dark(red, blue, lime)", "light-dark(red blue)", "rgb(1 2)",
        "rgb(1 2 3 4)", "rgb(1, 2 3)", "rgb(1, 2, 3, 4, 5)", "rgb(1,2,3,)", "rgb(10%, 20, 30)",
        "rgb(10, 20%, 30%)", "rgb(none, 0, 0)", "rgb(0, 0, 0 / 0.5)", "rgb(0 0 0, 0.5)",
        "rgb(0 255 0 0.5)", "hsl(120, 50, 50)", "hsl(120px 50% 50%)", "hsl(120% 50% 50%)",
        "hsl(none, 50%, 50%)", "hsl(120 50%)", "hwb(120, 20%, 20%)", "lab(50, 20, 30)",
        "color(srgb 0.5 0.5)", "color(srgb 0.5 0.5 0.5 0.5)", "color(srgb, 0.5, 0.5, 0.5)",
        "color(foo 0.5 0.5 0.5)", "color(0.5 0.5 0.5)", "rgb(from red, r, g, b)",
        "rgb(from red r g)", "rgb(from red x g b)", "hsl(from rebeccapurple calc(h + 180deg) s l)",
        "color(from red srgb x y z)", "rgb(calc(100-55) 0 0)", "rgb(calc(100 -55) 0 0)",
        "rgb(calc(50% + 10) 0 0)", "rgb(calc(255px) 0 0)", "rgb(calc(10deg) 0 0)",
        "rgb(calc() 0 0)", "rgb(calc(1 + ) 0 0)", "rgb(calc(1 2) 0 0)", "rgb(calc(r) 0 0)",
        "hsl(calc(90 + 30deg) 50% 50%)", "foo(1 2 3)", "#12", "#12345", "#1234567", "#ggg",
        "#123456789", "red blue", "red,", "none", "url(x)", "\"red\"",
        "color-mix(in srgb, red blue, lime)", "color-mix(in srgb, 10% red 20%, blue)", "", "  ",
        "inherit", "currentcolor currentcolor", "rgb(", "rgb(0 0 0 /)", "rgb(0 0 0 / 1 / 1)"));

// alpha() needs from, an origin colour, one slash and one alpha value. A channel keyword such as r
// is refused there, while the alpha keyword inside calc() is accepted in the suite above.
INSTANTIATE_TEST_SUITE_P(RejectedAlpha, InvalidColorTest,
                         testing::Values("alpha(red / 0.5)", "alpha(from red 0.5)",
                                         "alpha(from rgb(0 0 255 / 0.5))", "alpha(from red / r)",
                                         "alpha(from red / 0.5 / 0.5)", "alpha(from / 0.5)"));

// A length passes only when divided by another length into a plain number. A bare length, a
// product of lengths, a length over an angle, or a sum that leaves a length are all rejected.
INSTANTIATE_TEST_SUITE_P(RejectedLengths, InvalidColorTest,
                         testing::Values("rgb(calc(1em) 0 0)", "rgb(calc(1em * 1px) 0 0)",
                                         "rgb(calc(1em / 1deg) 0 0)", "rgb(1em 0 0)",
                                         "rgb(calc(1em / 1px + 1px) 0 0)"));

// The hashless hex colour quirk, as Chromium applies it to a quirks-mode page's background.
struct QuirkCase {
    // The value as written, parsed with the quirk switched on.
    std::string css;
    // The hex painted with the quirk on, or empty when even the quirk leaves the value no colour.
    std::optional<HexColor> color;
};

// Names failing quirk cases by their CSS text.
void PrintTo(const QuirkCase& c, std::ostream* out) { *out << c.css; }

class HashlessHexTest : public testing::TestWithParam<QuirkCase> {};

TEST_P(HashlessHexTest, ReadsOnlyInQuirksMode) {
    const QuirkCase& c = GetParam();
    // Only hashlessHex is set in this context; the other fields keep their defaults.
    EXPECT_EQ(Painted(c.css, {.hashlessHex = true}), c.color) << c.css;
    // Outside quirks mode only red and #-prefixed values stay colours, so every other value must
    // then fail, including " 0ff " with its leading space. front() needs a non-empty string, and
    // every case has text.
    if (c.css != "red" && c.css.front() != '#') {
        EXPECT_EQ(Painted(c.css), std::nullopt) << c.css << " outside quirks mode";
    }
}

// A number with a unit is read as its digits followed by the unit's letters: 1a pads to 0x00001A
// and 1234e to 0x01234E. 12e3 is a single number in exponent form, so it is refused, as are values
// with more than six digits.
INSTANTIATE_TEST_SUITE_P(
    Quirk, HashlessHexTest,
    testing::Values(
        // Identifiers of three or six hex digits.
        QuirkCase{"ff0000", 0xFF0000}, QuirkCase{"abc", 0xAABBCC}, QuirkCase{"f00", 0xFF0000},
        QuirkCase{"ffff", std::nullopt}, QuirkCase{"fgf", std::nullopt},
        // Integers are written out and padded to six digits, a unit follows its number.
        QuirkCase{"123", 0x000123}, QuirkCase{"+123", 0x000123}, QuirkCase{"123456", 0x123456},
        QuirkCase{"1a", 0x00001A}, QuirkCase{"0ff", 0x0000FF}, QuirkCase{"12ab", 0x0012AB},
        QuirkCase{"1234e", 0x01234E}, QuirkCase{"123abc", 0x123ABC}, QuirkCase{" 0ff ", 0x0000FF},
        QuirkCase{"000fff", 0x000FFF},
        // No sign, no fraction, no exponent, no more than six digits.
        QuirkCase{"-123", std::nullopt}, QuirkCase{"1.5", std::nullopt},
        QuirkCase{"1e3", std::nullopt}, QuirkCase{"12e3", std::nullopt},
        QuirkCase{"1234567", std::nullopt}, QuirkCase{"99999999", std::nullopt},
        // Only a whole value: not inside functions.
        QuirkCase{"color-mix(in srgb, ff0000, blue)", std::nullopt},
        // Real colours stay what they are.
        QuirkCase{"red", 0xFF0000}, QuirkCase{"#123", 0x112233}));

// The dark colour scheme: light-dark() takes its second colour, system colours their dark values
// (Chromium's getComputedStyle under color-scheme: dark).
TEST(ColorContextTest, DarkSchemeChangesLightDarkAndSystemColours) {
    // Only the dark flag differs from the default context.
    const ColorContext dark{.dark = true};
    // The color-mix row blends lime with the dark Canvas 0x121212. Green is (255 + 18) / 2 =
    // 136.5, which rounds up to 137 (0x89), and red and blue are (0 + 18) / 2 = 9, giving
    // 0x098909.
    const std::pair<const char*, HexColor> cases[] = {
        {"light-dark(red, blue)", 0x0000FF},
        {"rgb(from light-dark(red, blue) r g b)", 0x0000FF},
        {"color-mix(in srgb, light-dark(red, lime), canvas)", 0x098909},
        {"Canvas", 0x121212},
        {"CanvasText", 0xFFFFFF},
        {"LinkText", 0x9E9EFF},
        {"VisitedText", 0xD0ADF0},
        {"ActiveText", 0xFF0000},
        {"ButtonFace", 0x6B6B6B},
        {"Field", 0x3B3B3B},
        {"SelectedItem", 0x99C8FF},
        {"SelectedItemText", 0x3B3B3B},
        {"-webkit-link", 0x9E9EFF},
        {"-webkit-activelink", 0xFF9E9E},
    };
    for (const auto& [css, hex] : cases) {
        // Rows are parsed but not painted, so their own alpha can be checked below.
        const auto color = Parse(css, dark);
        ASSERT_TRUE(color.has_value()) << css;
        EXPECT_EQ(ToHexColor(*color), hex) << css;
        // Alpha is compared exactly, so none of these colours may come back translucent.
        EXPECT_EQ(color->alpha, 1.0) << css;
    }
    // Highlight is the one translucent dark colour in this test, so its channels and alpha are
    // checked outside the loop.
    const auto highlight = Parse("Highlight", dark);
    ASSERT_TRUE(highlight.has_value());
    EXPECT_EQ(ToHexColor(*highlight), 0x0041C6);
    // 0.002 is about half of one 1/255 step, which allows an alpha held as an 8-bit level.
    EXPECT_NEAR(highlight->alpha, 0.8, 0.002);
}

TEST(ColorContextTest, CurrentColorIsTheContextsColour) {
    // The context's current colour carries alpha 0.5, and parsing CurrentColor in any letter case
    // must return it exactly, with no rounding to 8-bit levels.
    const ColorContext context{.currentColor = {0.2, 0.4, 0.6, 0.5}};
    const auto current = Parse("CurrentColor", context);
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(*current, (Rgba{0.2, 0.4, 0.6, 0.5}));
    // Mixes and relative colours take it as input too: blue halfway to white is 0x8080FF, and blue
    // with b and r swapped is red.
    EXPECT_EQ(
        Painted("color-mix(in srgb, currentcolor, white)", {.currentColor = {0.0, 0.0, 1.0, 1.0}}),
        0x8080FF);
    EXPECT_EQ(Painted("rgb(from currentcolor b g r)", {.currentColor = {0.0, 0.0, 1.0, 1.0}}),
              0xFF0000);
}

TEST(SystemColorTest, LightAndDarkAnyCaseAndNothingElse) {
    // SystemColor takes a name and a dark flag and returns an Rgba with channels in 0..1, or
    // nothing for a name it does not know.
    EXPECT_EQ(SystemColor("canvas", false), (Rgba{1.0, 1.0, 1.0, 1.0}));
    // 18 / 255 on each channel is the 0x121212 dark Canvas from the test above, here found under
    // an upper-case name.
    EXPECT_EQ(SystemColor("CANVAS", true), (Rgba{18 / 255.0, 18 / 255.0, 18 / 255.0, 1.0}));
    EXPECT_EQ(SystemColor("VisitedText", false),
              (Rgba{0x55 / 255.0, 0x1A / 255.0, 0x8B / 255.0, 1.0}));
    EXPECT_EQ(SystemColor("AccentColorText", true), (Rgba{1.0, 1.0, 1.0, 1.0}));
    EXPECT_EQ(SystemColor("WindowText", true), (Rgba{1.0, 1.0, 1.0, 1.0}));
    // Near misses in either direction, the empty string, a named colour and an unrelated prefixed
    // keyword are all unknown to SystemColor.
    for (const char* other :
         {"", "red", "canvass", "canva", "inactivecaptiontextx", "-webkit-text"}) {
        EXPECT_EQ(SystemColor(other, false), std::nullopt) << other;
    }
}

// Alpha keeps its precision until the colour is painted.
TEST(AlphaTest, ChannelsAndAlphaBeforePainting) {
    // Four-digit hex doubles each digit, so the alpha digit 8 becomes 0x88 = 136, kept as 136 /
    // 255 before any painting.
    EXPECT_NEAR(Parse("#f008")->alpha, 0x88 / 255.0, 1e-12);
    // Alpha clamps to 0..1: 150% gives 1 and -1 gives 0.
    EXPECT_EQ(Parse("rgb(0 0 0 / 150%)")->alpha, 1.0);
    EXPECT_EQ(Parse("rgb(0 0 0 / -1)")->alpha, 0.0);
    // none as alpha counts as 0.
    EXPECT_EQ(Parse("rgb(0 0 0 / none)")->alpha, 0.0);
    // Two weights summing to 40% scale the mixed alpha by 0.4.
    EXPECT_NEAR(Parse("color-mix(in srgb, red 20%, blue 20%)")->alpha, 0.4, 1e-12);
    // Weights summing to zero leave alpha 0, which the ColorMix suite sees painted as plain white.
    EXPECT_EQ(Parse("color-mix(in srgb, red 0%, blue 0%)")->alpha, 0.0);
    // A relative colour that writes no alpha of its own keeps its origin's alpha.
    EXPECT_NEAR(Parse("rgb(from rgb(10 20 30 / 0.5) r g b)")->alpha, 0.5, 1e-12);
    // Out of the sRGB gamut the channels stay unclipped until ToHexColor.
    const auto p3 = Parse("color(display-p3 0 1 0)");
    // Pure display-p3 green, expressed in sRGB, has a negative red and a green above 1.
    EXPECT_LT(p3->red, 0.0);
    EXPECT_GT(p3->green, 1.0);
    EXPECT_EQ(ToHexColor(*p3), 0x00FF00);
}

TEST(ToHexColorTest, ClipsAndRoundsHalvesUp) {
    // 0.5 · 255 is 127.5, which rounds up to 0x80; 127.49 falls to 0x7F; and 0.5 rounds up to 1.
    EXPECT_EQ(ToHexColor({0.5, 127.49 / 255.0, 0.5 / 255.0, 1.0}), 0x807F01);
    // Alpha plays no part: even at alpha 0 the channels are only clipped, -0.5 to 0 and both 1.5
    // and 254.5 / 255 to 255, with nothing blended.
    EXPECT_EQ(ToHexColor({-0.5, 1.5, 254.5 / 255.0, 0.0}), 0x00FFFF);
    // NaN maps to 0, positive infinity to 255 and negative infinity to 0.
    EXPECT_EQ(ToHexColor({std::nan(""), HUGE_VAL, -HUGE_VAL, 1.0}), 0x00FF00);
}

// Blends measured in Chromium: a div of rgba() over one of an opaque colour.
TEST(CompositeOverTest, BlendsAsTheBrowsersRaster) {
    // One measured blend: a translucent colour, the opaque hex beneath it, and the hex the browser
    // painted.
    struct Blend {
        Rgba top;
        HexColor bottom;
        HexColor painted;
    };
    // Turns a 24-bit hex into an opaque Rgba, dividing each channel by 255.
    const auto rgb = [](HexColor hex) {
        return Rgba{(hex >> 16) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, 1.0};
    };
    // The first row expects 0x7F for green half of 1 and half of 0, so CompositeOver must land
    // below the plain mean 0.5. ToHexColor would round that mean up to 0x80. The second row is the
    // dark Highlight over the dark Canvas. The last two rows show that alpha 0 leaves the bottom
    // colour and alpha 1 replaces it.
    const Blend blends[] = {
        {{1.0, 0.0, 0.0, 0.5}, 0xFFFFFF, 0xFF7F7F},
        {{0.0, 65 / 255.0, 198 / 255.0, 0.8}, 0x121212, 0x0337A1},
        {{1.0 / 3.0, 0.0, 2.0 / 3.0, 0.75}, 0xFFFFFF, 0x8040BF},
        {{0.0, 0.0, 1.0, 0.2}, 0xFFFFFF, 0xCCCCFF},
        {{0.0, 0.0, 0.0, 0.5}, 0x808080, 0x404040},
        {{250 / 255.0, 10 / 255.0, 100 / 255.0, 0.3}, 0xC8C8C8, 0xD68EA9},
        {{0.0, 0.0, 1.0, 0.0}, 0x123456, 0x123456},
        {{0.0, 0.0, 1.0, 1.0}, 0x123456, 0x0000FF},
    };
    for (const Blend& b : blends) {
        EXPECT_EQ(ToHexColor(CompositeOver(b.top, rgb(b.bottom))), b.painted)
            << std::hex << b.painted;
    }
}

// Published values: CSS Color 4's sample conversions and Björn Ottosson's OKLab page.
TEST(ColorSpaceTest, PublishedReferenceValues) {
    // Pure sRGB red is converted into OKLab, Lab and LCH and checked against reference values, to
    // 1e-4 in OKLab and to 0.01 or 0.02 in Lab and LCH.
    const SpaceColor red{ColorSpace::Srgb, {1.0, 0.0, 0.0}};
    const auto oklab = ConvertColor(red, ColorSpace::Oklab).channels;
    EXPECT_NEAR(oklab[0], 0.627955, 1e-4);
    EXPECT_NEAR(oklab[1], 0.224863, 1e-4);
    EXPECT_NEAR(oklab[2], 0.125846, 1e-4);
    const auto lab = ConvertColor(red, ColorSpace::Lab).channels;
    EXPECT_NEAR(lab[0], 54.29, 0.01);
    EXPECT_NEAR(lab[1], 80.80, 0.02);
    EXPECT_NEAR(lab[2], 69.89, 0.02);
    // LCH chroma is the length of Lab's (a, b), √(80.80² + 69.89²) ≈ 106.8, and its hue is their
    // angle, about 40.85 degrees.
    const auto lch = ConvertColor(red, ColorSpace::Lch).channels;
    EXPECT_NEAR(lch[1], 106.84, 0.02);
    EXPECT_NEAR(lch[2], 40.85, 0.02);
    const SpaceColor white{ColorSpace::Srgb, {1.0, 1.0, 1.0}};
    // sRGB white maps to the white point scaled to Y = 1, with x = 0.3127 and y = 0.3290. X = x /
    // y ≈ 0.9505 and Z = (1 - x - y) / y ≈ 1.0891.
    const auto xyz = ConvertColor(white, ColorSpace::XyzD65).channels;
    EXPECT_NEAR(xyz[0], 0.3127 / 0.3290, 1e-6);
    EXPECT_NEAR(xyz[1], 1.0, 1e-6);
    EXPECT_NEAR(xyz[2], (1.0 - 0.3127 - 0.3290) / 0.3290, 1e-6);
    // White has lightness 100 and zero a and b in Lab.
    const auto whiteLab = ConvertColor(white, ColorSpace::Lab);
    EXPECT_NEAR(whiteLab.channels[0], 100.0, 1e-3);
    EXPECT_NEAR(whiteLab.channels[1], 0.0, 1e-3);
    EXPECT_NEAR(whiteLab.channels[2], 0.0, 1e-3);
    // A grey has no hue: it is missing in the polar spaces.
    EXPECT_TRUE(ConvertColor(white, ColorSpace::Oklch).missing[2]);
    EXPECT_TRUE(ConvertColor(white, ColorSpace::Lch).missing[2]);
    // In HSL the hue is channel 0, not channel 2 as in OKLCH and LCH.
    EXPECT_TRUE(ConvertColor(white, ColorSpace::Hsl).missing[0]);
    // A saturated colour keeps its hue, so the missing flag depends on the colour and not only on
    // the space.
    EXPECT_FALSE(ConvertColor(red, ColorSpace::Oklch).missing[2]);
}

// Every space converts to sRGB and back: catches a matrix that is not its partner's inverse
// and a transfer function that is not its inverse's.
TEST(ColorSpaceTest, RoundTripsThroughEverySpace) {
    // The five sRGB inputs are a mid tone, an orange, a very dark colour near the straight part of
    // the sRGB curve, a near white, and one outside 0..1. The last one means each conversion must
    // also invert out of gamut.
    const std::array<std::array<double, 3>, 5> colors{
        {{0.2, 0.4, 0.6}, {1.0, 0.5, 0.0}, {0.01, 0.02, 0.03}, {0.9, 0.9, 0.95}, {1.2, -0.1, 0.5}}};
    // Loops over each ColorSpace whose value is not above Hwb's, taking every input there and back
    // to sRGB.
    for (int s = 0; s <= static_cast<int>(ColorSpace::Hwb); ++s) {
        const auto space = static_cast<ColorSpace>(s);
        for (const auto& channels : colors) {
            const SpaceColor there = ConvertColor({ColorSpace::Srgb, channels}, space);
            const SpaceColor back = ConvertColor(there, ColorSpace::Srgb);
            // Each channel must come back within 1e-6, and the message names the space by its
            // number.
            for (std::size_t i = 0; i < 3; ++i) {
                EXPECT_NEAR(back.channels[i], channels[i], 1e-6)
                    << "space " << s << " channel " << i;
            }
        }
    }
}

// Nesting is bounded: deep values are rejected, never a stack overflow.
TEST(NestingTest, DeepValuesAreRejectedNotOverflowed) {
    // Builds depth copies of open, then core, then depth copies of close; for example, nest("(",
    // "1", ")", 2) gives ((1)).
    const auto nest = [](std::string_view open, std::string_view core, std::string_view close,
                         int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += open;
        text += core;
        for (int i = 0; i < depth; ++i) text += close;
        return text;
    };
    // A few levels, as style sheets write them, work.
    EXPECT_EQ(Painted(nest("color-mix(in srgb, white, ", "black", ")", 8)), 0xFEFEFE);
    // In the mix above, eight halfway layers leave black a 1/256 share, 255 × 255/256 ≈ 254 =
    // 0xFE. Here, each relative layer copies its origin's channels, so eight layers still paint
    // red.
    EXPECT_EQ(Painted(nest("rgb(from ", "red", " r g b)", 8)), 0xFF0000);
    // Eight calc() layers, and on the next line eight bare parentheses inside one calc(), each
    // reduce to 100, which is 0x64 in red.
    EXPECT_EQ(Painted("rgb(" + nest("calc(", "100", ")", 8) + " 0 0)"), 0x640000);
    EXPECT_EQ(Painted("rgb(calc(" + nest("(", "100", ")", 8) + ") 0 0)"), 0x640000);
    // Thousands of levels are no colour.
    for (const std::string& deep :
         {nest("color-mix(in srgb, white, ", "black", ")", 5000),
          nest("rgb(from ", "red", " r g b)", 5000), nest("light-dark(red, ", "blue", ")", 5000),
          "rgb(" + nest("calc(", "100", ")", 5000) + " 0 0)",
          "rgb(calc(" + nest("(", "100", ")", 5000) + ") 0 0)",
          "rgb(" + nest("min(", "100", ")", 5000) + " 0 0)"}) {
        // Each depth-5000 form must simply fail to parse, and the message shows only its first 40
        // characters.
        EXPECT_EQ(Parse(deep), std::nullopt) << deep.substr(0, 40);
    }
}

}  // namespace
}  // namespace colvane::css
