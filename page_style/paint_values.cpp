#include "page_style/paint_values.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "page_style/color_values.h"
#include "page_style/component_cursor.h"
#include "page_style/css_math.h"
#include "page_style/declarations.h"

namespace colvane::css::detail {
namespace {

bool IsOneOf(const ComponentValue& value, std::span<const std::string_view> names) {
    return value.is(TokenType::Ident) &&
           std::any_of(names.begin(), names.end(),
                       [&](std::string_view name) { return value.isIdent(name); });
}

/// The line keywords, underline first.
constexpr std::array<std::string_view, 4> kLines{"underline", "overline", "line-through", "blink"};

std::optional<double> PixelsOf(double number, std::string_view unit) {
    // Only whether a length is valid matters here, not how long it is.
    if (!IsLengthUnit(unit)) return std::nullopt;
    return number;
}

/// <length-percentage> as text-decoration-thickness takes it (a bare 0 too).
bool IsThickness(const ComponentValue& value) {
    if (value.is(TokenType::Number)) return value.token.number == 0.0;
    const MathGrammar grammar{
        .functions = MathFunctions::All, .percentages = true, .lengthInPx = PixelsOf};
    const std::optional<MathValue> math = EvaluateMathValue(value, grammar);
    return math && (math->type == MathType::Length || math->type == MathType::Percent);
}

}  // namespace

std::optional<double> ParseOpacity(std::span<const ComponentValue> value) {
    ComponentCursor cursor(value);
    if (cursor.remaining() != 1) return std::nullopt;
    const std::optional<MathValue> math =
        EvaluateMathValue(cursor.next(), {.functions = MathFunctions::All, .percentages = true});
    if (!math) return std::nullopt;
    const double opacity = math->type == MathType::Percent ? math->value / 100.0 : math->value;
    return std::clamp(opacity, 0.0, 1.0);
}

std::optional<bool> ParseFilter(std::span<const ComponentValue> value) {
    static constexpr std::array<std::string_view, 10> kFunctions{
        "blur",       "brightness", "contrast", "drop-shadow", "grayscale",
        "hue-rotate", "invert",     "opacity",  "saturate",    "sepia"};
    ComponentCursor cursor(value);
    if (cursor.atEnd()) return std::nullopt;
    if (cursor.remaining() == 1 && cursor.peekIdent("none")) return false;
    while (!cursor.atEnd()) {
        const ComponentValue& word = cursor.next();
        const bool function =
            std::any_of(kFunctions.begin(), kFunctions.end(),
                        [&](std::string_view name) { return word.isFunction(name); });
        if (!function && !word.is(TokenType::Url) && !word.isFunction("url")) return std::nullopt;
    }
    return true;
}

std::optional<bool> ParseBlendMode(std::span<const ComponentValue> value) {
    static constexpr std::array<std::string_view, 18> kModes{
        "normal",      "multiply",   "screen",     "overlay",    "darken",      "lighten",
        "color-dodge", "color-burn", "hard-light", "soft-light", "difference",  "exclusion",
        "hue",         "saturation", "color",      "luminosity", "plus-darker", "plus-lighter"};
    ComponentCursor cursor(value);
    if (cursor.remaining() != 1 || !IsOneOf(cursor.peek(), kModes)) return std::nullopt;
    return !cursor.peekIdent("normal");
}

std::optional<bool> ParseTextDecorationLine(std::span<const ComponentValue> value) {
    ComponentCursor cursor(value);
    if (cursor.atEnd()) return std::nullopt;
    if (cursor.remaining() == 1 && cursor.peekIdent("none")) return false;
    unsigned seen = 0;
    while (!cursor.atEnd()) {
        const ComponentValue& word = cursor.next();
        const auto found = std::find_if(kLines.begin(), kLines.end(),
                                        [&](std::string_view line) { return word.isIdent(line); });
        if (found == kLines.end()) return std::nullopt;
        const unsigned bit = 1u << (found - kLines.begin());
        if ((seen & bit) != 0) return std::nullopt;
        seen |= bit;
    }
    return (seen & 1u) != 0;
}

std::optional<bool> ParseTextDecoration(std::span<const ComponentValue> value) {
    static constexpr std::array<std::string_view, 5> kStyles{"solid", "double", "dotted", "dashed",
                                                             "wavy"};
    static constexpr std::array<std::string_view, 2> kThicknessWords{"auto", "from-font"};
    ComponentCursor cursor(value);
    if (cursor.atEnd()) return std::nullopt;
    bool none = false, style = false, color = false, thickness = false;
    unsigned lines = 0;
    while (!cursor.atEnd()) {
        const ComponentValue& word = cursor.next();
        const auto line = std::find_if(kLines.begin(), kLines.end(),
                                       [&](std::string_view l) { return word.isIdent(l); });
        if (line != kLines.end()) {
            const unsigned bit = 1u << (line - kLines.begin());
            if (none || (lines & bit) != 0) return std::nullopt;
            lines |= bit;
        } else if (word.isIdent("none")) {
            if (none || lines != 0) return std::nullopt;
            none = true;
        } else if (IsOneOf(word, kStyles)) {
            if (style) return std::nullopt;
            style = true;
        } else if (IsOneOf(word, kThicknessWords) || IsThickness(word)) {
            if (thickness) return std::nullopt;
            thickness = true;
        } else if (ParseColor(std::span(&word, 1), {}).has_value()) {
            if (color) return std::nullopt;
            color = true;
        } else {
            return std::nullopt;
        }
    }
    return (lines & 1u) != 0;
}

}  // namespace colvane::css::detail
