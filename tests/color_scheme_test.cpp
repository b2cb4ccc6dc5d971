/*
 * Tests the colour scheme record: its start-up and all-zero values, ClampColors bounding every
 * component to 0..255 and rebuilding Composites from them, SetRoleHex writing one role's three
 * channels, and SwapRedBlue reordering bytes. Components and Composites are linked only through
 * ClampColors, so each test that reads a composite calls it after its last component change.
 */
#include "scheme/color_scheme.h"

#include <gtest/gtest.h>

#include <climits>

namespace colvane {
namespace {

// Components hold five roles of three channels in turn. Role 2 is {0, 0, 255}, which packs with
// channel 0 in the lowest byte into 0x00FF0000.
TEST(ColorScheme, DefaultsAreTheStartUpColours) {
    ColorScheme scheme;
    EXPECT_EQ(scheme.Mode, ColorMode::Full);
    EXPECT_EQ(scheme.RandomRange, 256);
    const std::array<std::int32_t, 15> expected{192, 212, 192, 0,   0,   0, 0,  0,
                                                255, 192, 0,   224, 192, 0, 224};
    EXPECT_EQ(scheme.Components, expected);
    ClampColors(scheme);
    const std::array<PackedColor, 5> composites{0x00C0D4C0, 0x00000000, 0x00FF0000, 0x00E000C0,
                                                0x00E000C0};
    EXPECT_EQ(scheme.Composites, composites);
}

// Unlike a default-constructed scheme, Zero() leaves mode, range, components and composites all at
// zero.
TEST(ColorScheme, ZeroRecordHoldsOnlyZeros) {
    const ColorScheme zero = ColorScheme::Zero();
    for (std::int32_t c : zero.Components) EXPECT_EQ(c, 0);
    for (PackedColor c : zero.Composites) EXPECT_EQ(c, 0u);
    EXPECT_EQ(static_cast<std::int32_t>(zero.Mode), 0);
    EXPECT_EQ(zero.RandomRange, 0);
}

struct ClampCase {
    std::int32_t in;
    std::int32_t out;
};
class ClampColorsTest : public ::testing::TestWithParam<ClampCase> {};

// One value fills every component, so each rebuilt composite repeats it in the three low bytes;
// for example, 128 gives 0x00808080. The prefilled composites show that they are overwritten
// rather than kept.
TEST_P(ClampColorsTest, ClampsEveryComponentAndRecomputesComposites) {
    ColorScheme scheme;
    scheme.Components.fill(GetParam().in);
    scheme.Composites.fill(0xDEADBEEF);
    ClampColors(scheme);
    const auto v = static_cast<std::uint32_t>(GetParam().out);
    for (std::int32_t c : scheme.Components) EXPECT_EQ(c, GetParam().out);
    for (PackedColor c : scheme.Composites) EXPECT_EQ(c, v | v << 8 | v << 16);
}

// The cases cover values just past each bound, the int32 extremes, and the bounds themselves.
INSTANTIATE_TEST_SUITE_P(Extremes, ClampColorsTest,
                         ::testing::Values(ClampCase{256, 255}, ClampCase{300, 255},
                                           ClampCase{INT32_MAX, 255}, ClampCase{-1, 0},
                                           ClampCase{-5, 0}, ClampCase{INT32_MIN, 0},
                                           ClampCase{0, 0}, ClampCase{255, 255},
                                           ClampCase{128, 128}));

TEST(ColorScheme, CompositeTakesRedAsTheLowByte) {
    ColorScheme scheme;
    scheme.Component(ColorRole::Alink, 0) = 1;
    scheme.Component(ColorRole::Alink, 1) = 2;
    scheme.Component(ColorRole::Alink, 2) = 3;
    ClampColors(scheme);
    EXPECT_EQ(scheme.Composite(ColorRole::Alink), 0x00030201u);
}

TEST(ColorScheme, SetRoleHexSetsOnlyTheRoleAndLeavesCompositesToClamp) {
    ColorScheme scheme;
    ClampColors(scheme);
    const ColorScheme before = scheme;
    SetRoleHex(scheme, ColorRole::Link, 0x7F123456);  // bits 24-31 are ignored
    // SetRoleHex puts the highest of the low three bytes in channel 0: 0x12 is 18, 0x34 is 52 and
    // 0x56 is 86.
    EXPECT_EQ(scheme.Component(ColorRole::Link, 0), 18);
    EXPECT_EQ(scheme.Component(ColorRole::Link, 1), 52);
    EXPECT_EQ(scheme.Component(ColorRole::Link, 2), 86);
    EXPECT_EQ(scheme.Composites, before.Composites);
    for (ColorRole role : kRoles) {
        if (role == ColorRole::Link) continue;
        for (std::size_t ch = 0; ch < kChannelCount; ++ch) {
            EXPECT_EQ(scheme.Component(role, ch), before.Component(role, ch));
        }
    }
    ClampColors(scheme);
    // Packing reverses that order, so channels 18, 52 and 86 come back as 0x00563412.
    EXPECT_EQ(scheme.Composite(ColorRole::Link), 0x00563412u);
}

TEST(ColorScheme, ClampDoesNotSnapIn216Mode) {
    ColorScheme scheme;
    // With Rgb216 mode and RandomRange 6, ClampColors still keeps 100 (0x64) on each channel.
    scheme.Mode = ColorMode::Rgb216;
    scheme.RandomRange = 6;
    SetRoleHex(scheme, ColorRole::Back, 0x646464);
    ClampColors(scheme);
    for (std::size_t ch = 0; ch < kChannelCount; ++ch) {
        EXPECT_EQ(scheme.Component(ColorRole::Back, ch), 100);
    }
}

// SwapRedBlue exchanges bytes 0 and 2 and clears byte 3, which converts between composite order
// and hex order.
TEST(ColorScheme, SwapRedBlueConvertsBothWays) {
    EXPECT_EQ(SwapRedBlue(0x00C0D4C0u), 0xC0D4C0u);
    EXPECT_EQ(SwapRedBlue(0x00030201u), 0x010203u);
    EXPECT_EQ(SwapRedBlue(0xFF030201u), 0x010203u);
    EXPECT_EQ(SwapRedBlue(SwapRedBlue(0x00ABCDEFu)), 0x00ABCDEFu);
}

}  // namespace
}  // namespace colvane
