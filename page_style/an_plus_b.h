// The An+B microsyntax of CSS Syntax Level 3 (section 6), which :nth-child() and its relatives
// take: reading it from component values, and whether a position is one of those it names.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "page_style/css_parser.h"

namespace colvane::css {

/// The positions a*n + b for every n >= 0; "odd" is {2, 1}. Values beyond 32 bits are clamped.
struct AnPlusB {
    std::int32_t a = 0, b = 0;
    friend bool operator==(const AnPlusB&, const AnPlusB&) = default;
};

/// An+B from a function's arguments (whitespace around it allowed), or none when they are not
/// one.
[[nodiscard]] std::optional<AnPlusB> ParseAnPlusB(std::span<const ComponentValue> values);

/// Whether the 1-based `index` is a*n + b for some n >= 0.
[[nodiscard]] bool MatchesAnPlusB(const AnPlusB& anb, std::int64_t index);

}  // namespace colvane::css
