// The texts made from a scheme: the BODY tag and the CSS rules that the user copies, and the group
// captions. All of them are built from the composites through ColorToHex, so they are valid after
// ClampColors.
#pragma once

#include <cstddef>
#include <string>

#include "scheme/color_scheme.h"

namespace colvane {

/// Every BODY tag is exactly this long, whatever the colours.
inline constexpr std::size_t kBodyTagLength = 86;

/// Six lowercase hexadecimal digits, red first; bits 24-31 are ignored.
[[nodiscard]] std::string ColorToHex(PackedColor color);

/// `<body bgcolor="#......" text="#......" link="#......" vlink="#......" alink="#......">`
[[nodiscard]] std::string BuildBodyTag(const ColorScheme& scheme);

/// The scheme as four CSS rules, each line ending in a line feed: body background and text colour,
/// then a:link, a:visited and a:active; lowercase hex as in the BODY tag.
[[nodiscard]] std::string BuildCss(const ColorScheme& scheme);

/// The caption of a role's group box in UTF-8: full-width role name, one blank, the hex digits.
[[nodiscard]] std::string RoleCaption(ColorRole role, PackedColor color);

}  // namespace colvane
