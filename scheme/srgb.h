// The sRGB transfer function that every colour computation of the program shares: contrast
// ratios, colour-vision simulation and colour distances.
#pragma once

#include <cstdint>

namespace colvane {

/// The linear light of an 8-bit sRGB channel value, 0 to 1.
[[nodiscard]] double LinearChannel(std::uint32_t channel);

/// The 8-bit sRGB level nearest to a linear light value, which is first clamped to 0..1.
[[nodiscard]] std::uint32_t EncodeChannel(double linear);

}  // namespace colvane
