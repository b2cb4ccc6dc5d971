// Operations on a whole scheme: colour mode, brightness through YCbCr, inversion, random colours
// and the memory slot. They change the scheme in place and publish nothing; the window follows
// each with its own refresh.
#pragma once

#include <cstdint>

#include "scheme/color_scheme.h"
#include "scheme/random_source.h"

namespace colvane {

/// A colour as luma and chroma: Y in bits 16-23, Cb in 8-15, Cr in 0-7 (chroma offset by 128).
using PackedYcc = std::uint32_t;

/// The change of Y made by one brightness step.
inline constexpr std::int32_t kBrightnessStep = 8;

/// The level (0..5) at which a component stands in the 216-colour mode.
[[nodiscard]] constexpr std::int32_t LevelOf(std::int32_t component) {
    return component / kLevelStep;
}
/// A component snapped down to a multiple of 51.
[[nodiscard]] constexpr std::int32_t SnapToLevel(std::int32_t component) {
    return component / kLevelStep * kLevelStep;
}

/// In Rgb216 snaps every component down to its level and sets RandomRange 6; in Full sets 256.
void ApplyColorMode(ColorScheme& scheme);

/// Sets the mode; returns false, changing nothing, when it already was the chosen one.
bool SelectColorMode(ColorScheme& scheme, ColorMode mode);

/// RGB to YCbCr with 64-bit-significand arithmetic rounded after every step.
[[nodiscard]] PackedYcc RgbToYcc(PackedColor color);
/// YCbCr back to RGB, each channel rounded and clamped to 0..255.
[[nodiscard]] PackedColor YccToRgb(PackedYcc ycc);

/// Raises the background's luma by one step, keeping its chroma.
void BrightenBack(ColorScheme& scheme);
/// Lowers the background's luma by one step, keeping its chroma.
void DarkenBack(ColorScheme& scheme);

/// Every component v becomes 255 - v.
void InvertColors(ColorScheme& scheme);

/// Draws red, green and blue of one role from the random source, as the role's random button does.
void RandomizeRole(ColorScheme& scheme, ColorRole role, RandomSource& random);
/// RandomizeRole for the five roles in role order.
void RandomizeAll(ColorScheme& scheme, RandomSource& random);

/// Copies all 22 values of the scheme into the memory slot.
void SaveScheme(const ColorScheme& scheme, ColorScheme& saved);
/// Copies all 22 values of the memory slot back into the scheme.
void RestoreScheme(const ColorScheme& saved, ColorScheme& scheme);

}  // namespace colvane
