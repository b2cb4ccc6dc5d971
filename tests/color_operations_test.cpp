/*
 * Checks the colour-scheme operations on ColorScheme, whose Components hold three channels for
 * each role, back red first. The tests cover switching between full colour and the 216-colour
 * mode, where ApplyColorMode snaps every component down to a multiple of 51. They also cover RGB
 * to YCC conversion and its rounding, brightening and darkening the background, and inversion.
 * Random colours come from a ScriptedRandom that replays given values and records each bound, and
 * a last test saves and restores a scheme. In Rgb216 mode a random draw gives a level from 0 to 5,
 * and any change snaps the whole scheme.
 */
#include "scheme/color_operations.h"

#include <gtest/gtest.h>

#include <tuple>

#include "tests/scripted_random.h"

namespace colvane {
namespace {

using Rgb = std::array<std::int32_t, 3>;

// Reads one role's red, green and blue through Component(role, channel).
Rgb RoleRgb(const ColorScheme& scheme, ColorRole role) {
    return {scheme.Component(role, 0), scheme.Component(role, 1), scheme.Component(role, 2)};
}
void SetRole(ColorScheme& scheme, ColorRole role, Rgb rgb) {
    for (std::size_t ch = 0; ch < kChannelCount; ++ch) scheme.Component(role, ch) = rgb[ch];
}
PackedColor Packed(Rgb rgb) {
    return PackColor(static_cast<std::uint32_t>(rgb[0]), static_cast<std::uint32_t>(rgb[1]),
                     static_cast<std::uint32_t>(rgb[2]));
}
// Splits a packed YCC value into its three bytes, high byte first; the cases' comments put Cb
// second and Cr third.
std::array<std::uint32_t, 3> Ycc(PackedYcc ycc) {
    return {ycc >> 16 & 0xFF, ycc >> 8 & 0xFF, ycc & 0xFF};
}

// The default scheme is not in Rgb216 mode, so selecting it reports a change. Worked example: the
// default background 192, 212, 192 snaps down to 153, 204, 153, which is 3, 4 and 3 times 51.
// Returning to Full keeps the snapped values and only widens RandomRange to 256.
TEST(ColorMode, Rgb216SnapsDownAndFullKeepsTheSnappedValues) {
    ColorScheme scheme;
    ASSERT_TRUE(SelectColorMode(scheme, ColorMode::Rgb216));
    ApplyColorMode(scheme);
    EXPECT_EQ(RoleRgb(scheme, ColorRole::Back), (Rgb{153, 204, 153}));
    EXPECT_EQ(RoleRgb(scheme, ColorRole::Text), (Rgb{0, 0, 0}));
    EXPECT_EQ(RoleRgb(scheme, ColorRole::Link), (Rgb{0, 0, 255}));
    EXPECT_EQ(RoleRgb(scheme, ColorRole::Vlink), (Rgb{153, 0, 204}));
    EXPECT_EQ(RoleRgb(scheme, ColorRole::Alink), (Rgb{153, 0, 204}));
    EXPECT_EQ(scheme.RandomRange, 6);

    ASSERT_TRUE(SelectColorMode(scheme, ColorMode::Full));
    ApplyColorMode(scheme);
    EXPECT_EQ(RoleRgb(scheme, ColorRole::Back), (Rgb{153, 204, 153}));
    EXPECT_EQ(scheme.RandomRange, 256);
}

TEST(ColorMode, SnapBoundaries) {
    ColorScheme scheme;
    // Values sit on both sides of each multiple of 51, and they snap down rather than to the
    // nearest level. 50 falls to 0 and 51 stays, while 100 becomes 51 although 102 is closer.
    scheme.Components = {0, 50, 51, 101, 102, 152, 153, 203, 204, 254, 255, 100, 1, 52, 250};
    scheme.Mode = ColorMode::Rgb216;
    ApplyColorMode(scheme);
    const std::array<std::int32_t, 15> expected{0,   0,   51,  51, 102, 102, 153, 153,
                                                204, 204, 255, 51, 0,   51,  204};
    EXPECT_EQ(scheme.Components, expected);
}

// SelectColorMode returns false and leaves every field equal when the mode is already the one
// asked for.
TEST(ColorMode, SelectingTheCurrentModeChangesNothing) {
    for (ColorMode mode : {ColorMode::Full, ColorMode::Rgb216}) {
        ColorScheme scheme;
        scheme.Mode = mode;
        const ColorScheme before = scheme;
        EXPECT_FALSE(SelectColorMode(scheme, mode));
        EXPECT_EQ(scheme, before);
    }
}

struct RgbToYccCase {
    Rgb rgb;
    std::array<std::uint32_t, 3> ycc;
};
class RgbToYccTest : public ::testing::TestWithParam<RgbToYccCase> {};
TEST_P(RgbToYccTest, RoundsAtWorkingPrecision) {
    EXPECT_EQ(Ycc(RgbToYcc(Packed(GetParam().rgb))), GetParam().ycc);
}
INSTANTIATE_TEST_SUITE_P(
    KnownColours, RgbToYccTest,
    ::testing::Values(RgbToYccCase{{192, 212, 192}, {204, 121, 120}},
                      RgbToYccCase{{255, 0, 0}, {76, 85, 255}},    // Cr 255.5 -> 256 -> 255
                      RgbToYccCase{{0, 0, 255}, {29, 255, 107}},   // Cb 255.5 -> 256 -> 255
                      RgbToYccCase{{0, 255, 255}, {179, 171, 0}},  // Cr exactly 0.5 -> 0
                      RgbToYccCase{{0, 36, 12}, {23, 122, 112}},   // Y 22.5 lies just above
                      RgbToYccCase{{70, 0, 5}, {21, 119, 163}}));  // Y 21.5 lies just below

TEST(YccToRgb, HalfJustBelowAndClampedBlue) {
    // Y 25, Cb 12 and Cr 214 are packed in the same byte order Ycc reads; the blue result clamps
    // at 0.
    const PackedColor rgb = YccToRgb(25u << 16 | 12u << 8 | 214u);
    EXPECT_EQ(RedOf(rgb), 146u);
    EXPECT_EQ(GreenOf(rgb), 3u);
    EXPECT_EQ(BlueOf(rgb), 0u);
}

using BrightnessCase = std::tuple<Rgb, Rgb, Rgb>;  // background, brightened, darkened
class BrightnessTest : public ::testing::TestWithParam<BrightnessCase> {};
// Both operations act on Back only; the other four roles are compared against a copy taken before
// either ran.
TEST_P(BrightnessTest, ChangesOnlyTheBackground) {
    const auto& [start, up, down] = GetParam();
    ColorScheme brighter;
    SetRole(brighter, ColorRole::Back, start);
    ColorScheme darker = brighter;
    const ColorScheme before = brighter;
    BrightenBack(brighter);
    DarkenBack(darker);
    EXPECT_EQ(RoleRgb(brighter, ColorRole::Back), up);
    EXPECT_EQ(RoleRgb(darker, ColorRole::Back), down);
    for (ColorRole role : {ColorRole::Text, ColorRole::Link, ColorRole::Vlink, ColorRole::Alink}) {
        EXPECT_EQ(RoleRgb(brighter, role), RoleRgb(before, role));
        EXPECT_EQ(RoleRgb(darker, role), RoleRgb(before, role));
    }
}
// Channels stop at the ends: 255 stays 255 when brightened and 0 stays 0 when darkened, while the
// other channels of the same colour still move.
INSTANTIATE_TEST_SUITE_P(
    Backgrounds, BrightnessTest,
    ::testing::Values(BrightnessCase{{192, 212, 192}, {201, 220, 200}, {185, 204, 184}},
                      BrightnessCase{{255, 255, 255}, {255, 255, 255}, {247, 247, 247}},
                      BrightnessCase{{0, 0, 0}, {8, 8, 8}, {0, 0, 0}},
                      BrightnessCase{{255, 0, 0}, {255, 8, 8}, {246, 0, 0}},
                      BrightnessCase{{0, 0, 255}, {8, 8, 255}, {0, 0, 246}}));

// The default background 192, 212, 192 comes back as 193, 212, 192, so darkening is not an exact
// inverse of brightening.
TEST(Brightness, UpThenDownDoesNotReturnToTheStart) {
    ColorScheme scheme;
    BrightenBack(scheme);
    DarkenBack(scheme);
    EXPECT_EQ(RoleRgb(scheme, ColorRole::Back), (Rgb{193, 212, 192}));
}

// ApplyColorMode after each step snaps the result down. Brightening 153 does not reach the next
// level, so it falls back to 153. Darkening drops below 153 and snaps to 102, and 51 likewise
// falls to 0.
TEST(Brightness, In216ModeTheSnapDecidesTheStep) {
    struct Case {
        Rgb start, up, down;
    };
    for (const Case& c : {Case{{153, 204, 153}, {153, 204, 153}, {102, 153, 102}},
                          Case{{51, 51, 51}, {51, 51, 51}, {0, 0, 0}}}) {
        ColorScheme up;
        up.Mode = ColorMode::Rgb216;
        SetRole(up, ColorRole::Back, c.start);
        ColorScheme down = up;
        BrightenBack(up);
        ApplyColorMode(up);
        DarkenBack(down);
        ApplyColorMode(down);
        EXPECT_EQ(RoleRgb(up, ColorRole::Back), c.up);
        EXPECT_EQ(RoleRgb(down, ColorRole::Back), c.down);
    }
}

// Each component becomes 255 minus itself, so the default background 192, 212, 192 becomes 63, 43,
// 63 and black text becomes white; a second inversion gives back the default components.
TEST(InvertColors, InvertsEveryComponentAndTwiceIsIdentity) {
    ColorScheme scheme;
    InvertColors(scheme);
    EXPECT_EQ(RoleRgb(scheme, ColorRole::Back), (Rgb{63, 43, 63}));
    EXPECT_EQ(RoleRgb(scheme, ColorRole::Text), (Rgb{255, 255, 255}));
    EXPECT_EQ(RoleRgb(scheme, ColorRole::Link), (Rgb{255, 255, 0}));
    EXPECT_EQ(RoleRgb(scheme, ColorRole::Vlink), (Rgb{63, 255, 31}));
    EXPECT_EQ(RoleRgb(scheme, ColorRole::Alink), (Rgb{63, 255, 31}));
    InvertColors(scheme);
    EXPECT_EQ(scheme.Components, ColorScheme{}.Components);
}

// Because 255 is 5 times 51, 255 minus a level is again a level, so a snapped scheme stays on
// levels; 51 becomes 204.
TEST(InvertColors, LevelsMapOntoLevels) {
    ColorScheme scheme;
    scheme.Components = {0, 51, 102, 153, 204, 255, 0, 51, 102, 153, 204, 255, 0, 0, 0};
    InvertColors(scheme);
    for (std::int32_t c : scheme.Components) EXPECT_EQ(c % 51, 0) << c;
    EXPECT_EQ(scheme.Components[1], 204);
}

TEST(Random, FullModeSetsOnlyTheRoleFromThreeDraws) {
    ColorScheme scheme;
    // The snapshot is taken after ClampColors, so the comparison below sees only what
    // RandomizeRole changes.
    ClampColors(scheme);
    const ColorScheme before = scheme;
    testing::ScriptedRandom random({10, 0, 255});
    RandomizeRole(scheme, ColorRole::Vlink, random);
    // Full mode draws three values, each with bound 256, and uses them directly as the channels.
    EXPECT_EQ(random.bounds, (std::vector<std::int32_t>{256, 256, 256}));
    EXPECT_EQ(RoleRgb(scheme, ColorRole::Vlink), (Rgb{10, 0, 255}));
    for (ColorRole role : {ColorRole::Back, ColorRole::Text, ColorRole::Link, ColorRole::Alink}) {
        EXPECT_EQ(RoleRgb(scheme, role), RoleRgb(before, role));
    }
}

TEST(Random, Rgb216DrawOfTheCurrentLevelsLeavesOffLevelValues) {
    ColorScheme scheme;
    scheme.Mode = ColorMode::Rgb216;
    scheme.RandomRange = 6;
    // Back stays at 192, 212, 192: levels 3, 4, 3.
    const ColorScheme before = scheme;
    // Worked example: 192 / 51 is 3.76 and 212 / 51 is 4.16, so the current levels are 3, 4, 3.
    // Drawing them again leaves the scheme untouched, even though 192 and 212 are not multiples of
    // 51.
    testing::ScriptedRandom random({3, 4, 3});
    RandomizeRole(scheme, ColorRole::Back, random);
    EXPECT_EQ(random.bounds, (std::vector<std::int32_t>{6, 6, 6}));
    EXPECT_EQ(scheme, before);
}

TEST(Random, Rgb216ChangedLevelSnapsTheWholeScheme) {
    ColorScheme scheme;
    scheme.Mode = ColorMode::Rgb216;
    scheme.RandomRange = 6;
    testing::ScriptedRandom random({3, 4, 5});  // only blue moves
    RandomizeRole(scheme, ColorRole::Back, random);
    // Blue level 5 gives 255, and the whole scheme is snapped with it, so Vlink also moves to 153,
    // 0, 204.
    EXPECT_EQ(RoleRgb(scheme, ColorRole::Back), (Rgb{153, 204, 255}));
    EXPECT_EQ(RoleRgb(scheme, ColorRole::Vlink), (Rgb{153, 0, 204}));
    for (std::int32_t c : scheme.Components) EXPECT_EQ(c % 51, 0);
}

TEST(Random, AllDrawsFifteenValuesBackRedFirst) {
    ColorScheme scheme;
    std::vector<std::int32_t> values(15);
    // Values 0, 17, 34 and so on up to 238; Left() of 0 shows that all fifteen were drawn, one for
    // each component in order.
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::int32_t>(i * 17);
    testing::ScriptedRandom random(values);
    RandomizeAll(scheme, random);
    EXPECT_EQ(random.Left(), 0u);
    for (std::size_t i = 0; i < kComponentCount; ++i) EXPECT_EQ(scheme.Components[i], values[i]);
}

TEST(Random, AllIn216ModeLeavesOnlyLevelsUnlessNothingMoved) {
    ColorScheme scheme;
    scheme.Mode = ColorMode::Rgb216;
    scheme.RandomRange = 6;
    // These fifteen levels are the current levels of the default scheme in the order Back, Text,
    // Link, Vlink, Alink, so nothing changes.
    testing::ScriptedRandom same({3, 4, 3, 0, 0, 0, 0, 0, 5, 3, 0, 4, 3, 0, 4});
    const ColorScheme before = scheme;
    RandomizeAll(scheme, same);
    EXPECT_EQ(scheme, before);

    // Only the last draw differs: Alink blue goes from level 4 to level 5, that is 255, and the
    // whole scheme snaps.
    testing::ScriptedRandom moved({3, 4, 3, 0, 0, 0, 0, 0, 5, 3, 0, 4, 3, 0, 5});
    RandomizeAll(scheme, moved);
    for (std::int32_t c : scheme.Components) EXPECT_EQ(c % 51, 0);
    EXPECT_EQ(RoleRgb(scheme, ColorRole::Alink), (Rgb{153, 0, 255}));
}

// Draw(bound) stays between 0 and bound - 1 over many draws, which makes Draw(1) 0 each time.
TEST(ClockRandom, DrawsStayBelowTheBound) {
    ClockRandomSource random;
    for (int i = 0; i < 1000; ++i) {
        const std::int32_t six = random.Draw(6);
        EXPECT_GE(six, 0);
        EXPECT_LT(six, 6);
        EXPECT_EQ(random.Draw(1), 0);
    }
}

TEST(Memory, SaveAndRestoreCarryAll22Values) {
    // saved starts as ColorScheme::Zero, so an equal slot after SaveScheme shows that the
    // components, composites, mode and random range were all written.
    ColorScheme saved = ColorScheme::Zero();
    ColorScheme scheme;
    for (std::size_t i = 0; i < kComponentCount; ++i) {
        scheme.Components[i] = static_cast<std::int32_t>(i * 7 + 1);
    }
    for (std::size_t i = 0; i < kRoleCount; ++i) {
        scheme.Composites[i] = static_cast<PackedColor>(0x010101 * (i + 1));
    }
    scheme.Mode = ColorMode::Rgb216;
    scheme.RandomRange = 6;
    SaveScheme(scheme, saved);
    EXPECT_EQ(saved, scheme);

    const ColorScheme original = scheme;
    ColorScheme other;
    RestoreScheme(saved, other);
    EXPECT_EQ(other, original);
    RestoreScheme(saved, other);  // the slot survives a restore
    EXPECT_EQ(saved, original);
}

}  // namespace
}  // namespace colvane
