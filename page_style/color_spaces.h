// The colour spaces of CSS Color 4 and the arithmetic on colours in them: conversion through
// CIE XYZ with the standard's matrices and transfer functions, missing (`none`) components
// carried forward between analogous channels, powerless hues, and the interpolation that
// color-mix() uses (premultiplied alpha, the four hue interpolation methods).
#pragma once

#include <array>
#include <cstdint>

#include "page_style/color_values.h"

namespace colvane::css {

enum class ColorSpace : std::uint8_t {
    Srgb,
    SrgbLinear,
    DisplayP3,
    DisplayP3Linear,
    A98Rgb,
    ProPhotoRgb,
    Rec2020,
    XyzD50,
    XyzD65,
    Lab,
    Lch,
    Oklab,
    Oklch,
    Hsl,
    Hwb,
};

/// A colour in one space, in the channel units of the standard's conversion code: RGB spaces and
/// XYZ 0..1; lab L 0..100; oklab L 0..1; hsl and hwb with hue in degrees and the other two 0..1;
/// lch and oklch hue in degrees. A missing channel (`none`) holds 0.
struct SpaceColor {
    ColorSpace space = ColorSpace::Srgb;
    std::array<double, 3> channels{};
    double alpha = 1.0;
    std::array<bool, 4> missing{};  // the three channels, then alpha

    friend bool operator==(const SpaceColor&, const SpaceColor&) = default;
};

/// The index of the hue channel of a polar space, or -1.
[[nodiscard]] int HueIndex(ColorSpace space);

/// The colour in `to`; missing channels carry forward to the analogous channel of `to`, and a
/// hue that the result makes powerless (no chroma) is missing.
[[nodiscard]] SpaceColor ConvertColor(const SpaceColor& color, ColorSpace to);

enum class HueMethod : std::uint8_t { Shorter, Longer, Increasing, Decreasing };

/// `first` and `second` mixed in `space` with the weights (summing to 1) of color-mix(), with
/// premultiplied alpha; the result's alpha is multiplied by `alphaMultiplier`.
[[nodiscard]] SpaceColor MixColors(const SpaceColor& first, double firstWeight,
                                   const SpaceColor& second, double secondWeight, ColorSpace space,
                                   HueMethod hueMethod, double alphaMultiplier = 1.0);

/// The colour in sRGB, missing channels as 0, alpha clamped to 0..1.
[[nodiscard]] Rgba ToRgba(const SpaceColor& color);

}  // namespace colvane::css
