// The values of the properties that decide whether the colours read are the ones painted, and
// whether a link is told from its text by more than colour: opacity, filter and backdrop-filter,
// mix-blend-mode, and the line of text-decoration (its longhand and the line part of its
// shorthand). Each parser returns none for an invalid value, so the declaration is dropped as the
// parser would drop it.
#pragma once

#include <optional>
#include <span>

#include "page_style/css_parser.h"

namespace colvane::css::detail {

/// <opacity-value>: a number or percentage, clamped to 0..1.
[[nodiscard]] std::optional<double> ParseOpacity(std::span<const ComponentValue> value);

/// none | [ <filter-function> | <url> ]+: whether a filter applies.
[[nodiscard]] std::optional<bool> ParseFilter(std::span<const ComponentValue> value);

/// <blend-mode> | plus-darker | plus-lighter: whether it blends other than normally.
[[nodiscard]] std::optional<bool> ParseBlendMode(std::span<const ComponentValue> value);

/// none | [ underline || overline || line-through || blink ]: whether it underlines.
[[nodiscard]] std::optional<bool> ParseTextDecorationLine(std::span<const ComponentValue> value);

/// The text-decoration shorthand, <line> || <style> || <color> || <thickness>: whether its line
/// underlines.
[[nodiscard]] std::optional<bool> ParseTextDecoration(std::span<const ComponentValue> value);

}  // namespace colvane::css::detail
