// The contrast fix's sixth idea, for the method that keeps hues: a colour moves along its own line
// of constant OKLCh hue and chroma, (L, min(C, Cmax(L, h)), h) for every lightness L in [0, 1],
// where Cmax is the largest chroma the sRGB gamut holds at that lightness and hue. Its candidates
// are the 24-bit colours whose rounding cells (each channel rounded to the nearest level) the line
// enters.
#pragma once

#include <array>
#include <vector>

#include "scheme/color_scheme.h"
#include "scheme/oklab.h"

namespace colvane::detail {

/// Linear-light red, green and blue of an OKLab point (outside 0..1 where it is out of gamut).
[[nodiscard]] std::array<double, 3> LinearOfOklab(const Oklab& lab);

/// The largest chroma in [0, chroma] that the sRGB gamut holds at the lightness along the unit
/// direction (ca, cb) of a hue; 0 where not even the grey is inside.
[[nodiscard]] double ChromaInGamut(double lightness, double ca, double cb, double chroma);

/// The point of a colour's hue line at a lightness, as linear light.
struct HueLine {
    explicit HueLine(PackedColor color);
    [[nodiscard]] std::array<double, 3> LinearAt(double lightness) const;

    Oklab original;
    double chroma;
    double ca, cb;  // the unit direction of the hue in a and b
};

/// The level (0 to 255) whose rounding cell holds a linear-light value.
[[nodiscard]] std::uint8_t LevelOfLinear(double linear);

/// The colours of the line's rounding cells, each once, sorted; a grey's line gives the 256 greys.
[[nodiscard]] std::vector<PackedColor> HueLineColours(PackedColor color);

}  // namespace colvane::detail
