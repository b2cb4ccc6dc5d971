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

/// The selectors the CSS rules are written for, and whether their declarations are important; a
/// fix for a page may need stronger selectors than these to win over the page's own rules.
struct CssSelectors {
    std::string body = "body";
    std::string link = "a:link";
    std::string visited = "a:visited";
    std::string active = "a:active";
    bool important = false;
};

/// The scheme as four CSS rules, each line ending in a line feed: body background and text colour,
/// then a:link, a:visited and a:active; lowercase hex as in the BODY tag.
[[nodiscard]] std::string BuildCss(const ColorScheme& scheme, const CssSelectors& selectors = {});

/// A light and a dark scheme as one block: where they differ, `:root { color-scheme: light dark;
/// }`, the light rules, the dark rules inside `@media (prefers-color-scheme: dark)` (indented by
/// two), then the same rules with `light-dark(light, dark)` values, which current browsers take and
/// older ones drop; where they are the same, the light rules alone.
[[nodiscard]] std::string BuildCss(const ColorScheme& light, const ColorScheme& dark,
                                   const CssSelectors& selectors = {});

/// The caption of a role's group box in UTF-8: full-width role name, one blank, the hex digits.
[[nodiscard]] std::string RoleCaption(ColorRole role, PackedColor color);

}  // namespace colvane
