#include "scheme/pair_rating.h"

namespace colvane {

double SeenLuminance(PackedColor color, ColorVision vision) {
    const std::array<double, 3> seen = SimulateColorVisionLinear(color, vision);
    return LuminanceOfLinear(seen[0], seen[1], seen[2]);
}

double SeenContrastRatio(PackedColor first, PackedColor second, ColorVision vision) {
    return LuminanceRatio(SeenLuminance(first, vision), SeenLuminance(second, vision));
}

double TargetRatio(const ContrastPair& pair, ContrastLevel level) {
    return pair.background == ColorRole::Text ? kLinkTextRatio : MinimumOf(level);
}

PairRatings RatePairs(const std::array<PackedColor, kRoleCount>& colors, ColorVision vision,
                      ContrastLevel level) {
    std::array<double, kRoleCount> luminance{};
    for (std::size_t r = 0; r < kRoleCount; ++r) luminance[r] = SeenLuminance(colors[r], vision);
    PairRatings ratings;
    for (std::size_t i = 0; i < kContrastPairs.size(); ++i) {
        const ContrastPair& pair = kContrastPairs[i];
        const double ratio = LuminanceRatio(luminance[RoleIndex(pair.foreground)],
                                            luminance[RoleIndex(pair.background)]);
        ratings[i] = {&pair, ratio, VerdictOfPair(pair, ratio), ratio >= TargetRatio(pair, level)};
    }
    return ratings;
}

}  // namespace colvane
