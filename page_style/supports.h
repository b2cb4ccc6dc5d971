// @supports conditions and the supports() of @import. Declarations about colours and selector()
// are evaluated by what the reader itself supports, through hooks that the caller gives; any other
// feature counts as supported.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "page_style/css_parser.h"

namespace colvane::css {

struct SupportsHooks {
    /// Whether the reader supports `property: value`.
    std::function<bool(std::string_view property, std::span<const ComponentValue> value)>
        declaration;
    /// Whether the reader supports the selector of selector(...).
    std::function<bool(std::span<const ComponentValue> selector)> selector;
};

/// Whether a supports condition holds; a malformed condition is false.
[[nodiscard]] bool MatchSupportsCondition(std::span<const ComponentValue> condition,
                                          const SupportsHooks& hooks);

}  // namespace colvane::css
