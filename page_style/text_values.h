// The values of the properties that decide how a text is drawn beyond its colour: font-size (its
// keywords, lengths relative to the fonts and the viewport, percentages and math), font-weight
// (numbers, keywords, bolder and lighter), the font shorthand's size and weight, visibility,
// position and text-shadow. Each parser returns none for an invalid value, so the declaration
// is dropped as the parser would drop it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "page_style/css_parser.h"

namespace colvane::css::detail {

/// The font size of the initial value `medium`, in px.
inline constexpr double kMediumFontSize = 16.0;

/// What relative font sizes resolve against.
struct FontSizeBase {
    double parent = kMediumFontSize;  // the parent's computed size (the root's: medium)
    double root = kMediumFontSize;    // the root element's computed size
};

/// A length in px on the reading's screen, with the font-relative units in the default font at
/// the font size `em` and the root's `rem`; none for a unit that is no length.
[[nodiscard]] std::optional<double> ElementLengthInPx(double number, std::string_view unit,
                                                      double em, double rem);

/// The computed font size in px of a font-size value; none when the value is invalid.
[[nodiscard]] std::optional<double> ComputeFontSize(std::span<const ComponentValue> value,
                                                    const FontSizeBase& base);

/// The font sizes of the keywords xx-small .. xxx-large in the default font and in the generic
/// monospace family, whose medium is 13px.
inline constexpr std::array<double, 8> kKeywordSizes{9.0, 10.0, 13.0, 16.0, 18.0, 24.0, 32.0, 48.0};
inline constexpr std::array<double, 8> kMonospaceKeywordSizes{9.0,  10.0, 12.0, 13.0,
                                                              16.0, 20.0, 26.0, 39.0};
inline constexpr std::size_t kMediumKeyword = 3;

/// The index of an absolute font-size keyword (xx-small .. xxx-large) in the tables; none for
/// another value.
[[nodiscard]] std::optional<std::size_t> FontSizeKeyword(std::span<const ComponentValue> value);

/// Whether a font-size value is relative to the parent's font (a percentage, larger, smaller, or
/// em, ex, ch, cap, ic, lh without math), so that a size that came from a keyword stays one that
/// follows the generic family.
[[nodiscard]] bool IsFontRelativeSize(std::span<const ComponentValue> value);

/// Whether a font-family value is the generic monospace family alone; none when invalid.
[[nodiscard]] std::optional<bool> ParseFontFamily(std::span<const ComponentValue> value);

/// A specified font-weight: a number 1..1000, or bolder / lighter than the parent's.
struct FontWeightValue {
    enum class Kind : std::uint8_t { Absolute, Bolder, Lighter };
    Kind kind = Kind::Absolute;
    double weight = 400.0;
};

/// <font-weight-absolute> | bolder | lighter; none when invalid.
[[nodiscard]] std::optional<FontWeightValue> ParseFontWeight(std::span<const ComponentValue> value);

/// The computed weight of `value` on an element whose parent's weight is `parent`.
[[nodiscard]] double ComputeFontWeight(const FontWeightValue& value, double parent);

/// What the font shorthand sets of size and weight: its size as written, and its weight (normal
/// where it names none).
struct FontShorthand {
    std::span<const ComponentValue> size;
    FontWeightValue weight;
    std::span<const ComponentValue> family;
};

/// [ <font-style> || <font-variant-css2> || <font-weight> || <font-width-css3> ]? <font-size>
/// [ / <line-height> ]? <font-family>; none when invalid (and for the system font keywords,
/// whose sizes come from the desktop).
[[nodiscard]] std::optional<FontShorthand> ParseFontShorthand(
    std::span<const ComponentValue> value);

/// visible | hidden | collapse: whether the element's text is visible.
[[nodiscard]] std::optional<bool> ParseVisibility(std::span<const ComponentValue> value);

/// static | relative | absolute | fixed | sticky: whether it is taken out of the flow or stuck
/// (absolute, fixed, sticky), so that what lies behind it depends on the layout.
[[nodiscard]] std::optional<bool> ParsePosition(std::span<const ComponentValue> value);

/// none | <shadow>#: whether the text casts a shadow.
[[nodiscard]] std::optional<bool> ParseTextShadow(std::span<const ComponentValue> value);

}  // namespace colvane::css::detail
