#include "scheme/contrast.h"

#include <algorithm>
#include <cmath>

namespace colvane {
namespace {

double Linear(std::uint32_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double RelativeLuminance(PackedColor color) {
    return 0.2126 * Linear(RedOf(color)) + 0.7152 * Linear(GreenOf(color)) +
           0.0722 * Linear(BlueOf(color));
}

double ContrastRatio(PackedColor first, PackedColor second) {
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

ContrastVerdict TextVerdict(double ratio) {
    if (ratio >= 7.0) return ContrastVerdict::Aaa;
    if (ratio >= 4.5) return ContrastVerdict::Aa;
    if (ratio >= 3.0) return ContrastVerdict::LargeOnly;
    return ContrastVerdict::Fail;
}

bool LinkTextDistinct(double ratio) { return ratio >= 3.0; }

}  // namespace colvane
