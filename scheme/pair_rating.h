// The seven pairs of a scheme's colours rated as the contrast panel and colvane-check rate them:
// from the light that readers with the chosen colour vision see, before it is rounded to 8 bits,
// so that a reader without colour vision keeps 4.50 where the rounded greys would read 4.47.
#pragma once

#include <array>

#include "scheme/color_scheme.h"
#include "scheme/color_vision.h"
#include "scheme/contrast.h"

namespace colvane {

/// One pair as rated: its ratio, the panel's verdict, and whether it reaches the level's target.
struct PairRating {
    const ContrastPair* pair = nullptr;
    double ratio = 1.0;
    PairVerdict verdict{};
    bool meets = false;
};
using PairRatings = std::array<PairRating, kContrastPairs.size()>;

/// The relative luminance of the light that readers with the vision see of a colour, before it
/// is rounded to 8 bits.
[[nodiscard]] double SeenLuminance(PackedColor color, ColorVision vision);

/// The contrast ratio of two colours as readers with the vision see them.
[[nodiscard]] double SeenContrastRatio(PackedColor first, PackedColor second, ColorVision vision);

/// The ratio a pair must reach at the level: MinimumOf(level) against the background, 3:1 for a
/// link against the text.
[[nodiscard]] double TargetRatio(const ContrastPair& pair, ContrastLevel level);

/// The seven pairs in the order of kContrastPairs, rated from the true colours (in role order) as
/// seen with the vision; `meets` against the target of the level.
[[nodiscard]] PairRatings RatePairs(const std::array<PackedColor, kRoleCount>& colors,
                                    ColorVision vision, ContrastLevel level = ContrastLevel::AA);

}  // namespace colvane
