// The HTML rules for parsing a legacy colour value, as BODY's bgcolor, text, link, vlink and alink
// attributes are read: named colours, "#abc", "0000ff", and anything else ("chucknorris") turned
// into some colour by the standard's steps.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace colvane::css {

/// The colour of an attribute value as 0xRRGGBB, or none where the rules give an error (an empty
/// value, "transparent").
[[nodiscard]] std::optional<std::uint32_t> ParseLegacyColor(std::string_view value);

}  // namespace colvane::css
