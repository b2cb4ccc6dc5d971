#include "scheme/oklab.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "scheme/srgb.h"

namespace colvane {
namespace {

/// The cube root of a cone response (0 to 1), within a few units in the last place: a guess from
/// the exponent bits, then three Halley steps. Two and a half times as fast as the C library's,
/// and the contrast fix takes millions.
double CubeRoot(double x) {
    if (x <= 0.0) return 0.0;
    double y = std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) / 3 + 0x2A9F7893782DA1CEull);
    for (int i = 0; i < 3; ++i) {
        const double cube = y * y * y;
        y = y * (cube + 2.0 * x) / (2.0 * cube + x);
    }
    return y;
}

}  // namespace

std::array<double, 3> ConeRoots(double red, double green, double blue) {
    std::array<double, 3> cones{};
    for (std::size_t i = 0; i < 3; ++i) {
        cones[i] = CubeRoot(kOklabM1[i][0] * red + kOklabM1[i][1] * green + kOklabM1[i][2] * blue);
    }
    return cones;
}

Oklab OklabOfCones(const std::array<double, 3>& cones) {
    double lab[3];
    for (int i = 0; i < 3; ++i) {
        lab[i] = kOklabM2[i][0] * cones[0] + kOklabM2[i][1] * cones[1] + kOklabM2[i][2] * cones[2];
    }
    return {lab[0], lab[1], lab[2]};
}

Oklab OklabOfLinear(double red, double green, double blue) {
    return OklabOfCones(ConeRoots(red, green, blue));
}

Oklab ToOklab(PackedColor color) {
    return OklabOfLinear(LinearChannel(RedOf(color)), LinearChannel(GreenOf(color)),
                         LinearChannel(BlueOf(color)));
}

double OklabDistance(const Oklab& first, const Oklab& second) {
    const double dL = first.L - second.L;
    const double da = first.a - second.a;
    const double db = first.b - second.b;
    return std::sqrt(dL * dL + da * da + db * db);
}

}  // namespace colvane
