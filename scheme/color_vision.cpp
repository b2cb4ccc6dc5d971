#include "scheme/color_vision.h"

#include <algorithm>
#include <array>

#include "scheme/contrast.h"
#include "scheme/srgb.h"

namespace colvane {
namespace {

using Vector = std::array<double, 3>;
using Matrix = std::array<Vector, 3>;

// Viénot, Brettel and Mollon 1999: one projection for each of the red-green dichromacies.
constexpr Matrix kProtan{
    {{0.11238, 0.88762, 0.0}, {0.11238, 0.88762, 0.0}, {0.00401, -0.00401, 1.0}}};
constexpr Matrix kDeutan{
    {{0.29275, 0.70725, 0.0}, {0.29275, 0.70725, 0.0}, {-0.02234, 0.02234, 1.0}}};
// Brettel, Viénot and Mollon 1997: tritans see along two half-planes; the normal of the plane
// that separates them decides which.
constexpr Vector kTritanSeparation{0.03901, -0.02788, -0.01113};
constexpr Matrix kTritanFirst{
    {{1.01277, 0.13548, -0.14826}, {-0.01243, 0.86812, 0.14431}, {0.07589, 0.80500, 0.11911}}};
constexpr Matrix kTritanSecond{
    {{0.93678, 0.18979, -0.12657}, {0.06154, 0.81526, 0.12320}, {-0.37562, 1.12767, 0.24796}}};

double Dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vector Project(const Matrix& m, const Vector& linear) {
    return {Dot(m[0], linear), Dot(m[1], linear), Dot(m[2], linear)};
}

/// The simulated linear light, unclamped.
Vector Simulate(const Vector& linear, ColorVision vision) {
    switch (vision) {
        case ColorVision::Normal: break;
        case ColorVision::Protan: return Project(kProtan, linear);
        case ColorVision::Deutan: return Project(kDeutan, linear);
        case ColorVision::Tritan:
            return Project(Dot(kTritanSeparation, linear) >= 0.0 ? kTritanFirst : kTritanSecond,
                           linear);
        case ColorVision::Achromat: {
            const double grey = LuminanceOfLinear(linear[0], linear[1], linear[2]);
            return {grey, grey, grey};
        }
    }
    return linear;
}

Vector LinearOf(PackedColor color) {
    return {LinearChannel(RedOf(color)), LinearChannel(GreenOf(color)),
            LinearChannel(BlueOf(color))};
}

}  // namespace

PackedColor SimulateColorVision(PackedColor color, ColorVision vision) {
    if (vision == ColorVision::Normal) return color;
    const Vector seen = Simulate(LinearOf(color), vision);
    return PackColor(EncodeChannel(seen[0]), EncodeChannel(seen[1]), EncodeChannel(seen[2]));
}

std::array<double, 3> SimulateColorVisionLinear(PackedColor color, ColorVision vision) {
    Vector seen = Simulate(LinearOf(color), vision);
    // As the 8-bit colour would be: light outside the display's range is clamped.
    for (double& channel : seen) channel = std::clamp(channel, 0.0, 1.0);
    return seen;
}

const char* VisionName(ColorVision vision) {
    switch (vision) {
        case ColorVision::Normal: break;
        case ColorVision::Protan: return "1型色覚";
        case ColorVision::Deutan: return "2型色覚";
        case ColorVision::Tritan: return "3型色覚";
        case ColorVision::Achromat: return "1色覚";
    }
    return "";
}

}  // namespace colvane
