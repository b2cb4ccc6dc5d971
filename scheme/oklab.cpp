#include "scheme/oklab.h"

#include <cmath>

#include "scheme/srgb.h"

namespace colvane {

Oklab OklabOfLinear(double red, double green, double blue) {
    double cone[3];
    for (int i = 0; i < 3; ++i) {
        cone[i] = std::cbrt(kOklabM1[i][0] * red + kOklabM1[i][1] * green + kOklabM1[i][2] * blue);
    }
    double lab[3];
    for (int i = 0; i < 3; ++i) {
        lab[i] = kOklabM2[i][0] * cone[0] + kOklabM2[i][1] * cone[1] + kOklabM2[i][2] * cone[2];
    }
    return {lab[0], lab[1], lab[2]};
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
