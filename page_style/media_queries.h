// Media queries Level 5, evaluated for the environment the page is read in: a colour screen of
// 1280 x 800 CSS pixels at 1 dppx, the light or the dark colour scheme preferred, a fine pointer
// that can hover, no print. Unknown features and malformed queries are false, as the standard says.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "page_style/css_parser.h"

namespace colvane::css {

inline constexpr double kViewportWidth = 1280.0;
inline constexpr double kViewportHeight = 800.0;

/// The colour scheme the reader prefers, as prefers-color-scheme asks it.
enum class ColorSchemePreference : std::uint8_t { Light, Dark };

/// Whether a media query list matches (an empty list matches), as in @media and @import.
[[nodiscard]] bool MatchMediaQueryList(
    std::span<const ComponentValue> queries,
    ColorSchemePreference preference = ColorSchemePreference::Light);

/// The same for the text of a media attribute.
[[nodiscard]] bool MatchMediaQueryList(
    std::string_view text, ColorSchemePreference preference = ColorSchemePreference::Light);

/// A font's measures per em: x-height, the advance of "0", cap height, the advance of "水",
/// and the normal line height.
struct FontMetrics {
    double ex, ch, cap, ic, lineHeight;
};

/// A length in px on the reading's 1280 x 800 screen, with the font-relative units (em, ex, ch,
/// cap, ic, lh and their root forms) at the font size `em` and the root's `rem` in a font of
/// `metrics`; none for a unit that is no length.
[[nodiscard]] std::optional<double> ScreenLengthInPx(double number, std::string_view unit,
                                                     double em, double rem,
                                                     const FontMetrics& metrics);

}  // namespace colvane::css
