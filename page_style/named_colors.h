// The named colours of CSS Color 4 (the same list HTML uses for legacy colour values).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace colvane::css {

/// The 0xRRGGBB value of a named colour ("red", "RebeccaPurple"), ASCII case-insensitive; none for
/// any other name, "transparent" and "currentcolor" included.
[[nodiscard]] std::optional<std::uint32_t> NamedColor(std::string_view name);

}  // namespace colvane::css
