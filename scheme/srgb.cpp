#include "scheme/srgb.h"

#include <algorithm>
#include <cmath>

namespace colvane {

double LinearChannel(std::uint32_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::uint32_t EncodeChannel(double linear) {
    const double v = std::clamp(linear, 0.0, 1.0);
    const double c = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
    return static_cast<std::uint32_t>(std::lround(c * 255.0));
}

}  // namespace colvane
