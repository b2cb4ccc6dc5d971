// What the contrast fix's tests share: whether a scheme meets the whole contrast target, written
// out from the ratios (text and links a minimum against the background, links 3:1 against the
// text), schemes from hex colours, and how far a fix moved the colours.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "scheme/contrast.h"
#include "scheme/oklab.h"

namespace colvane::testing {

inline constexpr double kNone = std::numeric_limits<double>::infinity();
inline constexpr std::array<ColorRole, 4> kMovedRoles{ColorRole::Text, ColorRole::Link,
                                                      ColorRole::Vlink, ColorRole::Alink};

inline bool MeetsBack(PackedColor color, PackedColor back, double minimum = kAaRatio) {
    return ContrastRatio(color, back) >= minimum;
}

inline bool MeetsContrastTarget(const ColorScheme& s, double minimum = kAaRatio) {
    const PackedColor back = s.Composite(ColorRole::Back);
    const PackedColor text = s.Composite(ColorRole::Text);
    if (!MeetsBack(text, back, minimum)) return false;
    for (ColorRole link : {ColorRole::Link, ColorRole::Vlink, ColorRole::Alink}) {
        if (!MeetsBack(s.Composite(link), back, minimum) ||
            ContrastRatio(s.Composite(link), text) < kLinkTextRatio) {
            return false;
        }
    }
    return true;
}

/// A scheme of five 0xRRGGBB colours in role order.
inline ColorScheme Make(std::array<std::uint32_t, 5> hex, ColorMode mode = ColorMode::Full) {
    ColorScheme scheme;
    for (std::size_t i = 0; i < kRoleCount; ++i) {
        SetRoleHex(scheme, kRoles[i], static_cast<HexColor>(hex[i]));
    }
    scheme.Mode = mode;
    ClampColors(scheme);
    return scheme;
}

/// The summed OKLab distance of text and links from where they were.
inline double Moved(const ColorScheme& before, const ColorScheme& after) {
    double sum = 0.0;
    for (ColorRole role : kMovedRoles) {
        sum += OklabDistance(ToOklab(after.Composite(role)), ToOklab(before.Composite(role)));
    }
    return sum;
}

}  // namespace colvane::testing
