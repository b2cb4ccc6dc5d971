// @supports conditions and the supports() of @import. Declarations about colours and selector()
// are evaluated by what the reader itself supports, through hooks that the caller gives; any other
// feature counts as supported.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "page_style/css_parser.h"

namespace colvane::css {

/// A hook that is not set counts every feature of its kind as supported.
struct SupportsHooks {
    /// Whether the reader supports `property: value`. `value` has no "!important" and no
    /// surrounding whitespace; it may be a CSS-wide keyword or hold var(). Custom properties
    /// ("--x") never reach the hook: they take any value.
    std::function<bool(std::string_view property, std::span<const ComponentValue> value)>
        declaration;
    /// Whether the reader supports the selector of selector(...); a list of selectors never
    /// reaches the hook (it is false).
    std::function<bool(std::span<const ComponentValue> selector)> selector;
};

/// Whether a supports condition holds; a malformed condition is false.
[[nodiscard]] bool MatchSupportsCondition(std::span<const ComponentValue> condition,
                                          const SupportsHooks& hooks);

/// Whether the argument of an @import's supports() holds: a supports condition, or a declaration
/// without parentheses ("supports(display: grid)").
[[nodiscard]] bool MatchImportSupports(std::span<const ComponentValue> argument,
                                       const SupportsHooks& hooks);

}  // namespace colvane::css
