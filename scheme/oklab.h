// OKLab (Ottosson 2020), the perceptual colour space in which the program measures how far a
// colour has been moved: Euclidean distance between two colours' OKLab coordinates.
#pragma once

#include <array>

#include "scheme/color_scheme.h"

namespace colvane {

struct Oklab {
    double L, a, b;
};

/// The cube roots of the cone responses to linear-light sRGB red, green and blue (0 to 1 each):
/// the first half of the conversion.
[[nodiscard]] std::array<double, 3> ConeRoots(double red, double green, double blue);
/// OKLab of cone roots: the second half, a linear map.
[[nodiscard]] Oklab OklabOfCones(const std::array<double, 3>& cones);
/// OKLab of linear-light sRGB red, green and blue (0 to 1 each).
[[nodiscard]] Oklab OklabOfLinear(double red, double green, double blue);
/// OKLab of an sRGB colour.
[[nodiscard]] Oklab ToOklab(PackedColor color);
/// Euclidean distance of two OKLab colours.
[[nodiscard]] double OklabDistance(const Oklab& first, const Oklab& second);

/// The matrices of the conversion: linear sRGB to cone responses, and their cube roots to OKLab.
inline constexpr double kOklabM1[3][3]{{0.4122214708, 0.5363325363, 0.0514459929},
                                       {0.2119034982, 0.6806995451, 0.1073969566},
                                       {0.0883024619, 0.2817188376, 0.6299787005}};
inline constexpr double kOklabM2[3][3]{{0.2104542553, 0.7936177850, -0.0040720468},
                                       {1.9779984951, -2.4285922050, 0.4505937099},
                                       {0.0259040371, 0.7827717662, -0.8086757660}};

}  // namespace colvane
