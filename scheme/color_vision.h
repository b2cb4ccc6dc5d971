// How the page's colours look to readers with a colour-vision deficiency: each colour is taken to
// linear light, moved onto the colours that such a reader can tell apart, and brought back to
// sRGB. The models are the published ones for dichromats (Viénot 1999 for protans and deutans,
// Brettel 1997 for tritans) and full achromatopsia, with their figures for sRGB.
#pragma once

#include <array>

#include "scheme/color_scheme.h"

namespace colvane {

enum class ColorVision { Normal, Protan, Deutan, Tritan, Achromat };

/// The name the program gives the colour vision, "2型色覚"; empty for normal vision.
[[nodiscard]] const char* VisionName(ColorVision vision);

/// The colour as a reader with the given colour vision sees it; Normal leaves it as it is.
[[nodiscard]] PackedColor SimulateColorVision(PackedColor color, ColorVision vision);

/// The same as linear red, green and blue (each 0 to 1), before rounding to 8 bits: what the
/// contrast of the simulated colours is rated from.
[[nodiscard]] std::array<double, 3> SimulateColorVisionLinear(PackedColor color,
                                                              ColorVision vision);

}  // namespace colvane
