/*
 * Parses font-size, font-weight, font-family, the font shorthand, visibility, position and
 * text-shadow values, and computes font sizes in px and weights as numbers against the parent's.
 * Lengths resolve through ElementLengthInPx with the default serif metrics and a normal line
 * height rounded as the browser rounds it. Math functions go through EvaluateMathValue, which
 * takes a plain function for lengths, so ComputeFontSize puts the element's FontSizeBase into the
 * thread-local mathBase for the evaluation and restores the earlier one after it. An empty
 * optional marks an invalid value.
 */
#include "page_style/text_values.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

#include "page_style/ascii.h"
#include "page_style/component_cursor.h"
#include "page_style/css_math.h"
#include "page_style/declarations.h"
#include "page_style/media_queries.h"

namespace colvane::css::detail {
namespace {

/// What lengths inside math resolve against: math takes a plain function for its lengths, so the
/// sizes of the element being computed stand here while its value is evaluated.
thread_local FontSizeBase mathBase;

/// The browser's default font for elements (a Times-like serif) as it measures it at 16px: an
/// x-height of 7.34 px, "0" 8 px wide, caps 10.48 px high, a line of 18 px.
constexpr FontMetrics kSerifMetrics{7.34375 / 16.0, 0.5, 10.4765625 / 16.0, 1.0, 18.0 / 16.0};

/// The normal line height of the default font at `size` px: its ascent, descent and line gap
/// (0.891, 0.216 and 0.042 em), each rounded to whole pixels as the browser lays lines out.
double NormalLineHeight(double size) {
    // Font units are 2048 per em and floor(x + 0.5) rounds half up: at 16 px, 14.26 becomes 14,
    // 3.46 becomes 3 and 0.68 becomes 1, giving 18 px, the line in kSerifMetrics.
    const auto rounded = [&](double units) { return std::floor(size * units / 2048.0 + 0.5); };
    return rounded(1825.0) + rounded(443.0) + rounded(87.0);
}

std::optional<double> FontLengthInPx(double number, std::string_view unit,
                                     const FontSizeBase& base) {
    // For font-size, em resolves against the parent's size and rem against the root's.
    return ElementLengthInPx(number, unit, base.parent, base.root);
}

std::optional<double> MathLengthInPx(double number, std::string_view unit) {
    // It gives the sizes that ComputeFontSize put in mathBase for the evaluation in progress.
    return FontLengthInPx(number, unit, mathBase);
}

std::optional<double> KeywordSize(const ComponentValue& word, const FontSizeBase& base) {
    // Absolute keywords index kKeywordSizes by their position in FontSizeKeyword's list; larger
    // and smaller scale the parent by 1.2, so a 20 px parent gives 24 px or about 16.67 px. Any
    // other identifier gives nothing.
    if (const auto keyword = FontSizeKeyword({&word, 1})) return kKeywordSizes[*keyword];
    constexpr double kStep = 1.2;
    if (word.isIdent("larger")) return base.parent * kStep;
    if (word.isIdent("smaller")) return base.parent / kStep;
    return std::nullopt;
}

/// A number, or a math function giving one.
std::optional<double> NumberOf(const ComponentValue& value) {
    if (value.is(TokenType::Number)) return value.token.number;
    if (value.kind != ComponentValue::Kind::Function) return std::nullopt;
    const std::optional<MathValue> math = EvaluateMathValue(value, MathGrammar{});
    // Only a math result of number type counts; a length or a percentage result gives nothing.
    if (!math || math->type != MathType::Number) return std::nullopt;
    return math->value;
}

std::optional<FontWeightValue> WeightOf(const ComponentValue& word) {
    using Kind = FontWeightValue::Kind;
    if (word.isIdent("normal")) return FontWeightValue{Kind::Absolute, 400.0};
    if (word.isIdent("bold")) return FontWeightValue{Kind::Absolute, 700.0};
    if (word.isIdent("bolder")) return FontWeightValue{Kind::Bolder, 0.0};
    if (word.isIdent("lighter")) return FontWeightValue{Kind::Lighter, 0.0};
    const std::optional<double> number = NumberOf(word);
    if (!number) return std::nullopt;
    // A literal number outside 1..1000 is invalid; math clamps into the range.
    if (word.is(TokenType::Number) && (*number < 1.0 || *number > 1000.0)) return std::nullopt;
    // weight: 1000.5 is rejected above, while calc(2000) reaches here and becomes 1000.
    return FontWeightValue{Kind::Absolute, std::clamp(*number, 1.0, 1000.0)};
}

// Words the shorthand passes over before the size; normal is among them, so in the shorthand
// normal never sets a weight.
bool IsFontStyleOrStretch(const ComponentValue& word) {
    static constexpr std::array<std::string_view, 13> kKeywords{
        "italic",         "oblique",        "small-caps",    "ultra-condensed", "extra-condensed",
        "condensed",      "semi-condensed", "semi-expanded", "expanded",        "extra-expanded",
        "ultra-expanded", "normal",         "small-caps"};
    return std::any_of(kKeywords.begin(), kKeywords.end(),
                       [&](std::string_view k) { return word.isIdent(k); });
}

}  // namespace

// Returns the keyword's index, 0 to 7, in kNames, medium being 3; a value of more than one
// component is no keyword.
std::optional<std::size_t> FontSizeKeyword(std::span<const ComponentValue> value) {
    static constexpr std::array<std::string_view, 8> kNames{
        "xx-small", "x-small", "small", "medium", "large", "x-large", "xx-large", "xxx-large"};
    ComponentCursor cursor(value);
    if (cursor.remaining() != 1) return std::nullopt;
    const ComponentValue& word = cursor.next();
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (word.isIdent(kNames[i])) return i;
    }
    return std::nullopt;
}

// True for a lone value whose size follows the parent's font: a percentage, larger, smaller, or a
// dimension in em, ex, ch, cap, ic or lh, with the unit compared ignoring ASCII case. rem, rlh and
// math functions are not among them.
bool IsFontRelativeSize(std::span<const ComponentValue> value) {
    ComponentCursor cursor(value);
    if (cursor.remaining() != 1) return false;
    const ComponentValue& word = cursor.next();
    if (word.is(TokenType::Percentage) || word.isIdent("larger") || word.isIdent("smaller")) {
        return true;
    }
    if (!word.is(TokenType::Dimension)) return false;
    static constexpr std::array<std::string_view, 6> kUnits{"em", "ex", "ch", "cap", "ic", "lh"};
    return std::ranges::any_of(kUnits, [&](std::string_view unit) {
        return EqualsIgnoringAsciiCase(word.token.unit, unit);
    });
}

// Gives nothing for a malformed list; otherwise true only for a list of exactly one unquoted
// monospace, so "monospace, serif" gives false, and a quoted "monospace" is a string, not an
// identifier.
std::optional<bool> ParseFontFamily(std::span<const ComponentValue> value) {
    int families = 0;
    bool monospace = false;
    for (const std::span<const ComponentValue> family : CommaSeparated(value)) {
        ComponentCursor cursor(family);
        if (cursor.atEnd()) return std::nullopt;
        const ComponentValue& first = cursor.next();
        if (first.is(TokenType::String)) {
            if (!cursor.atEnd()) return std::nullopt;
        } else {
            // A name of one or more identifiers; a generic name only alone.
            if (!first.is(TokenType::Ident)) return std::nullopt;
            while (!cursor.atEnd()) {
                if (!cursor.next().is(TokenType::Ident)) return std::nullopt;
            }
        }
        // Reassigned for each family, so only the last family's test survives; the families == 1
        // check below leaves only a lone family counting.
        monospace = family.size() == 1 && first.isIdent("monospace");
        ++families;
    }
    if (families == 0) return std::nullopt;
    return families == 1 && monospace;
}

std::optional<double> ElementLengthInPx(double number, std::string_view unit, double em,
                                        double rem) {
    // lh and rlh take the rounded normal line height of the size they refer to, 18 px at 16 px;
    // every other unit goes to ScreenLengthInPx with the serif metrics.
    if (EqualsIgnoringAsciiCase(unit, "lh")) return number * NormalLineHeight(em);
    if (EqualsIgnoringAsciiCase(unit, "rlh")) return number * NormalLineHeight(rem);
    return ScreenLengthInPx(number, unit, em, rem, kSerifMetrics);
}

std::optional<double> ComputeFontSize(std::span<const ComponentValue> value,
                                      const FontSizeBase& base) {
    ComponentCursor cursor(value);
    if (cursor.remaining() != 1) return std::nullopt;
    const ComponentValue& word = cursor.next();
    if (word.is(TokenType::Ident)) return KeywordSize(word, base);
    if (word.is(TokenType::Percentage)) {
        // 150% of a 20 px parent gives 30 px; negative percentages and lengths are invalid.
        if (word.token.number < 0.0) return std::nullopt;
        return base.parent * word.token.number / 100.0;
    }
    if (word.is(TokenType::Number)) {
        // Only zero goes without a unit.
        if (word.token.number != 0.0) return std::nullopt;
        return 0.0;
    }
    if (word.is(TokenType::Dimension)) {
        if (word.token.number < 0.0) return std::nullopt;
        return FontLengthInPx(word.token.number, word.token.unit, base);
    }
    if (word.kind != ComponentValue::Kind::Function) return std::nullopt;
    // Saves the outer base and installs this element's, so that MathLengthInPx resolves em and rem
    // against it; restoring afterwards leaves mathBase as it was before the call.
    const FontSizeBase outer = std::exchange(mathBase, base);
    const MathGrammar grammar{.percentages = true, .lengthInPx = MathLengthInPx};
    const std::optional<MathValue> math = EvaluateMathValue(word, grammar);
    mathBase = outer;
    if (!math) return std::nullopt;
    // Math clamps a negative size to zero instead of making it invalid.
    switch (math->type) {
        case MathType::Length: return std::max(0.0, math->value);
        // A percentage from math applies to the parent's size: calc(50%) under a 20 px parent
        // gives 10 px. Any other type, such as a plain number, is invalid.
        case MathType::Percent: return std::max(0.0, base.parent * math->value / 100.0);
        default: return std::nullopt;
    }
}

std::optional<FontWeightValue> ParseFontWeight(std::span<const ComponentValue> value) {
    ComponentCursor cursor(value);
    if (cursor.remaining() != 1) return std::nullopt;
    return WeightOf(cursor.next());
}

// CSS Fonts 4 § 2.2.1 Relative Weights
double ComputeFontWeight(const FontWeightValue& value, double parent) {
    // bolder turns a parent of 400 into 700 and 600 into 900; lighter turns 600 into 400 and 800
    // into 700, and keeps a parent below 100.
    switch (value.kind) {
        case FontWeightValue::Kind::Absolute: return value.weight;
        case FontWeightValue::Kind::Bolder:
            if (parent < 350.0) return 400.0;
            if (parent < 550.0) return 700.0;
            if (parent < 900.0) return 900.0;
            return parent;
        case FontWeightValue::Kind::Lighter:
            if (parent < 100.0) return parent;
            if (parent < 550.0) return 100.0;
            if (parent < 750.0) return 400.0;
            return 700.0;
    }
    // Reached only for a kind outside the enum's three.
    return parent;
}

std::optional<FontShorthand> ParseFontShorthand(std::span<const ComponentValue> value) {
    ComponentCursor cursor(value);
    FontShorthand font;
    bool weighted = false;
    // Up to four of style, variant, weight and width before the size; "normal" is any of them.
    for (int taken = 0; taken < 4 && !cursor.atEnd(); ++taken) {
        const ComponentValue& word = cursor.peek();
        // Style and stretch keywords, normal included, use up a slot without being recorded; of
        // the prefix, only the weight is kept.
        if (IsFontStyleOrStretch(word)) {
            (void)cursor.next();
            continue;
        }
        // KeywordSize with an empty base here only tests whether the identifier is a size keyword,
        // larger and smaller included; such a word, a dimension or a percentage ends the prefix
        // and is taken as the size.
        const bool sizeKeyword = word.is(TokenType::Ident) && KeywordSize(word, {}).has_value();
        if (sizeKeyword || word.is(TokenType::Dimension) || word.is(TokenType::Percentage)) break;
        const std::optional<FontWeightValue> weight = WeightOf(word);
        // A word that is no weight, or a second weight, also ends the prefix and is then read as
        // the size. For "italic bold 12px/1.5 serif", italic is skipped, bold sets 700, 12px is
        // the size, 1.5 is passed over and serif is the family.
        if (!weight || weighted) break;
        weighted = true;
        font.weight = *weight;
        (void)cursor.next();
    }
    if (cursor.atEnd()) return std::nullopt;
    const ComponentValue* size = &cursor.next();
    font.size = std::span(size, 1);
    // The size is checked with an empty base only for validity; font.size keeps the component so
    // that the caller can compute it against the real parent.
    if (!ComputeFontSize(font.size, {})) return std::nullopt;
    if (cursor.peek().isDelim('/')) {
        (void)cursor.next();
        if (cursor.atEnd()) return std::nullopt;
        (void)cursor.next();  // the line height
    }
    if (cursor.atEnd()) return std::nullopt;  // a family is required
    font.family = cursor.rest();
    // The family must parse, but whether it is monospace is not kept here.
    if (!ParseFontFamily(font.family)) return std::nullopt;
    return font;
}

std::optional<bool> ParseVisibility(std::span<const ComponentValue> value) {
    ComponentCursor cursor(value);
    if (cursor.remaining() != 1) return std::nullopt;
    const ComponentValue& word = cursor.next();
    // True for visible, false for hidden or collapse; any other word, or more than one component,
    // gives nothing.
    if (word.isIdent("visible")) return true;
    if (word.isIdent("hidden") || word.isIdent("collapse")) return false;
    return std::nullopt;
}

std::optional<bool> ParsePosition(std::span<const ComponentValue> value) {
    ComponentCursor cursor(value);
    if (cursor.remaining() != 1) return std::nullopt;
    const ComponentValue& word = cursor.next();
    // True marks the positions that kTextPositioned stands for; a value of more than one component
    // gives nothing.
    if (word.isIdent("static") || word.isIdent("relative")) return false;
    if (word.isIdent("absolute") || word.isIdent("fixed") || word.isIdent("sticky") ||
        word.isIdent("-webkit-sticky")) {
        return true;
    }
    return std::nullopt;
}

std::optional<bool> ParseTextShadow(std::span<const ComponentValue> value) {
    ComponentCursor cursor(value);
    if (cursor.atEnd()) return std::nullopt;
    // none alone means no shadow. Otherwise each comma-separated shadow must hold two length-like
    // parts, so "1px 1px red" gives true and "red 1px" gives nothing; a unitless 0 and any
    // function count as lengths here.
    if (cursor.remaining() == 1 && cursor.peekIdent("none")) return false;
    // A shadow needs at least two lengths; its colour and blur are optional.
    for (const std::span<const ComponentValue> shadow : CommaSeparated(value)) {
        int lengths = 0;
        for (const ComponentValue& part : shadow) {
            const bool length = (part.is(TokenType::Dimension) && IsLengthUnit(part.token.unit)) ||
                                (part.is(TokenType::Number) && part.token.number == 0.0) ||
                                part.kind == ComponentValue::Kind::Function;
            lengths += length ? 1 : 0;
        }
        if (lengths < 2) return std::nullopt;
    }
    return true;
}

}  // namespace colvane::css::detail
