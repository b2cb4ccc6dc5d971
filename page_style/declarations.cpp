/*
 * Turns a rule's declarations into cascade entries, keeping only custom properties, the longhands
 * named in the table below and the background, text-decoration, font and all shorthands. Classify
 * tags each kept declaration with its kind, its CSS-wide keyword and whether it uses var(). It
 * drops a declaration whose var() is malformed or whose value fails the grammar checked here. A
 * value that is a CSS-wide keyword or holds a well-formed var() is kept without a grammar check.
 * Most parsers answer only what their callers need, such as whether a layer has an image, and
 * ClassifyAll also reports dropped colour values that nest too deeply.
 */
#include "page_style/declarations.h"

#include <algorithm>
#include <array>
#include <utility>

#include "page_style/color_values.h"
#include "page_style/component_cursor.h"
#include "page_style/paint_values.h"
#include "page_style/text_values.h"

namespace colvane::css::detail {
namespace {

/// The image functions the browser takes in background-image (element(), src() and the unprefixed
/// cross-fade() it does not).
bool IsImageFunction(const ComponentValue& value) {
    // Only function component values are checked here; the bare url token is handled by IsImage.
    if (value.kind != ComponentValue::Kind::Function) return false;
    static constexpr std::array<std::string_view, 17> kNames{"url",
                                                             "image",
                                                             "image-set",
                                                             "-webkit-image-set",
                                                             "-webkit-cross-fade",
                                                             "paint",
                                                             "linear-gradient",
                                                             "radial-gradient",
                                                             "conic-gradient",
                                                             "repeating-linear-gradient",
                                                             "repeating-radial-gradient",
                                                             "repeating-conic-gradient",
                                                             "-webkit-gradient",
                                                             "-webkit-linear-gradient",
                                                             "-webkit-radial-gradient",
                                                             "-webkit-repeating-linear-gradient",
                                                             "-webkit-repeating-radial-gradient"};
    // The function name is compared ASCII case-insensitively, so "Linear-Gradient(" matches
    // "linear-gradient".
    return std::any_of(kNames.begin(), kNames.end(), [&](std::string_view known) {
        return EqualsIgnoringAsciiCase(value.token.value, known);
    });
}

bool IsImage(const ComponentValue& value) {
    // Covers both CSS url forms: url(a.png) tokenizes as a Url token, while url("a.png") tokenizes
    // as a function named url.
    return value.is(TokenType::Url) || IsImageFunction(value);
}

/// The value that `table` pairs with `name`, compared ASCII case-insensitively.
template <class T, std::size_t N>
std::optional<T> Named(const std::pair<std::string_view, T> (&table)[N], std::string_view name) {
    // A linear scan where the first matching entry wins; with no match the result is empty, which
    // callers use to fall through to other checks.
    for (const auto& [known, value] : table) {
        if (EqualsIgnoringAsciiCase(name, known)) return value;
    }
    return std::nullopt;
}

std::optional<Property> LonghandNamed(std::string_view name) {
    static constexpr std::pair<std::string_view, Property> kLonghands[]{
        {"color", Property::Color},
        {"background-color", Property::BackgroundColor},
        {"background-image", Property::BackgroundImage},
        {"display", Property::Display},
        {"contain", Property::Contain},
        {"color-scheme", Property::ColorScheme},
        {"opacity", Property::Opacity},
        {"filter", Property::Filter},
        {"backdrop-filter", Property::BackdropFilter},
        {"mix-blend-mode", Property::MixBlendMode},
        {"text-decoration-line", Property::TextDecorationLine},
        {"font-size", Property::FontSize},
        {"font-weight", Property::FontWeight},
        {"font-family", Property::FontFamily},
        {"visibility", Property::Visibility},
        {"position", Property::Position},
        {"text-shadow", Property::TextShadow}};
    // Shorthands and unknown names give none, so IsRelevantName and Classify go on to test the
    // shorthand names.
    return Named(kLonghands, name);
}

/// A name of a colour scheme: an identifier that is no keyword of the grammar, CSS-wide keyword
/// or reserved word.
bool IsSchemeName(const ComponentValue& word) {
    // Any other identifier counts, so "light", "dark" and "foo" all pass, while "inherit" is
    // rejected because the one-word span is a CSS-wide keyword.
    return word.is(TokenType::Ident) && !word.isIdent("normal") && !word.isIdent("only") &&
           !word.isIdent("none") && !word.isIdent("default") &&
           WideKeywordOf({&word, 1}) == WideKeyword::None;
}

}  // namespace

bool IsLengthUnit(std::string_view unit) {
    static constexpr std::array<std::string_view, 20> kUnits{
        "px", "em", "rem",  "ex",   "rex", "ch", "rch", "ic", "lh", "rlh",
        "vw", "vh", "vmin", "vmax", "cm",  "mm", "q",   "in", "pt", "pc"};
    // Units not in the table, such as "deg" or "s", are not lengths here.
    return std::any_of(kUnits.begin(), kUnits.end(),
                       [&](std::string_view u) { return EqualsIgnoringAsciiCase(unit, u); });
}

// CSS Cascade 5 § 7.3 Explicit Defaulting
WideKeyword WideKeywordOf(std::span<const ComponentValue> value) {
    static constexpr std::pair<std::string_view, WideKeyword> kKeywords[]{
        {"inherit", WideKeyword::Inherit},
        {"initial", WideKeyword::Initial},
        {"unset", WideKeyword::Unset},
        {"revert", WideKeyword::Revert},
        {"revert-layer", WideKeyword::RevertLayer}};
    ComponentCursor cursor(value);
    const ComponentValue& word = cursor.next();
    // The value must be exactly one identifier, so "inherit" maps to Inherit while "inherit
    // inherit" or a number gives None.
    if (!word.is(TokenType::Ident) || !cursor.atEnd()) return WideKeyword::None;
    // A lone identifier that is no keyword in the table, such as "red", also gives None.
    return Named(kKeywords, word.token.value).value_or(WideKeyword::None);
}

// CSS Variables 1 § 3 Using Cascading Variables: the var() notation
std::optional<VarReference> ParseVarFunction(const ComponentValue& function) {
    ComponentCursor cursor(function.children);
    const ComponentValue& name = cursor.next();
    // The first argument must be an identifier that is a custom property name, so var(color) and
    // var(1px) are malformed.
    if (!name.is(TokenType::Ident) || !IsCustomPropertyName(name.token.value)) {
        return std::nullopt;
    }
    VarReference reference;
    reference.name = name.token.value;
    // var(--a) has no fallback; var(--a,) has an empty fallback with hasFallback set, which
    // Substitution treats differently from no fallback at all.
    if (cursor.atEnd()) return reference;
    // Anything other than a comma after the name, as in var(--a red), makes the reference
    // malformed.
    if (!cursor.takeComma()) return std::nullopt;
    reference.hasFallback = true;
    reference.fallback = cursor.rest();
    return reference;
}

// Recurses into every block and function and into each var() fallback, so "calc(var(--x) + 1px)"
// is Valid.
VarUse FindVar(std::span<const ComponentValue> values) {
    VarUse found = VarUse::None;
    for (const ComponentValue& value : values) {
        if (value.isFunction("var")) {
            const std::optional<VarReference> reference = ParseVarFunction(value);
            // A malformed reference at any depth beats a valid one found earlier, and it ends the
            // scan at once.
            if (!reference) return VarUse::Malformed;
            found = VarUse::Valid;
            // Only the fallback is searched inside a var(), since the name has already been
            // checked by ParseVarFunction.
            if (FindVar(reference->fallback) == VarUse::Malformed) return VarUse::Malformed;
        } else if (value.kind != ComponentValue::Kind::Token) {
            const VarUse inner = FindVar(value.children);
            if (inner == VarUse::Malformed) return inner;
            if (inner == VarUse::Valid) found = inner;
        }
    }
    return found;
}

// CSS Color Adjustment 1 § 2.1 Opting Into a Preferred Color Scheme: the color-scheme property
std::optional<SchemeList> ParseColorScheme(std::span<const ComponentValue> value) {
    // The result records only whether "light" and/or "dark" appear among the named schemes;
    // unknown scheme names are accepted but set neither flag.
    ComponentCursor cursor(value);
    if (cursor.takeIdent("normal")) {
        // "normal" must stand alone and gives an empty list; "normal dark" is invalid.
        return cursor.atEnd() ? std::optional(SchemeList{}) : std::nullopt;
    }
    // "only" stands before or after the names of the schemes, not among them.
    bool only = cursor.takeIdent("only");
    bool named = false;
    SchemeList list{false};
    while (!cursor.atEnd()) {
        // "only" may close the list after at least one name, e.g. "light only", and nothing may
        // follow it; "light only dark" stops at the break and then fails the atEnd check below.
        if (named && !only && cursor.takeIdent("only")) {
            only = true;
            break;
        }
        const ComponentValue& word = cursor.next();
        if (!IsSchemeName(word)) return std::nullopt;
        named = true;
        list.light = list.light || word.isIdent("light");
        list.dark = list.dark || word.isIdent("dark");
    }
    // "only" alone, or "only" with nothing named, fails here because no scheme name was read.
    if (!named || !cursor.atEnd()) return std::nullopt;
    return list;
}

std::optional<Display> ParseDisplay(std::span<const ComponentValue> value) {
    // Single-keyword forms, including the legacy and prefixed ones, all map to Other; only none
    // and contents have values of their own.
    static constexpr std::array<std::string_view, 27> kSingle{"block",
                                                              "inline",
                                                              "run-in",
                                                              "flow",
                                                              "flow-root",
                                                              "table",
                                                              "flex",
                                                              "grid",
                                                              "ruby",
                                                              "list-item",
                                                              "math",
                                                              "inline-block",
                                                              "inline-table",
                                                              "inline-flex",
                                                              "inline-grid",
                                                              "table-row-group",
                                                              "table-header-group",
                                                              "table-footer-group",
                                                              "table-row",
                                                              "table-cell",
                                                              "table-column-group",
                                                              "table-column",
                                                              "table-caption",
                                                              "-webkit-flex",
                                                              "-webkit-inline-flex",
                                                              "-webkit-box",
                                                              "-webkit-inline-box"};
    // Outer and inner display keywords that may be written together in a multi-keyword value.
    static constexpr std::array<std::string_view, 11> kCombinable{
        "block", "inline", "run-in", "flow",      "flow-root", "table",
        "flex",  "grid",   "ruby",   "list-item", "math"};
    ComponentCursor cursor(value);
    const std::size_t words = cursor.remaining();
    // One word: none gives None, contents gives Contents, a keyword from the single-word table
    // gives Other, and anything else is invalid.
    if (words == 1) {
        const ComponentValue& word = cursor.next();
        if (word.isIdent("none")) return Display::None;
        if (word.isIdent("contents")) return Display::Contents;
        for (std::string_view keyword : kSingle) {
            if (word.isIdent(keyword)) return Display::Other;
        }
        return std::nullopt;
    }
    if (words == 0 || words > 3) return std::nullopt;
    // Two or three words are accepted when each is in the combinable table, e.g. "inline flex"
    // gives Other; none and contents cannot take part.
    while (!cursor.atEnd()) {
        const ComponentValue& word = cursor.next();
        const bool known = std::any_of(kCombinable.begin(), kCombinable.end(),
                                       [&](std::string_view k) { return word.isIdent(k); });
        if (!known) return std::nullopt;
    }
    return Display::Other;
}

// The result says whether the value turns on layout or paint containment; strict and content are
// both taken to do so.
std::optional<bool> ParseContain(std::span<const ComponentValue> value) {
    ComponentCursor cursor(value);
    if (cursor.atEnd()) return std::nullopt;
    if (cursor.remaining() == 1) {
        // none, strict and content count only when they stand alone; beside other words they match
        // no keyword and the value is rejected.
        if (cursor.peekIdent("none")) return false;
        if (cursor.peekIdent("strict") || cursor.peekIdent("content")) return true;
    }
    static constexpr std::array<std::string_view, 5> kKeywords{"size", "inline-size", "layout",
                                                               "style", "paint"};
    // Bits follow the keyword table: size is 1, inline-size is 2, layout is 4, style is 8 and
    // paint is 16.
    unsigned seen = 0;
    while (!cursor.atEnd()) {
        const ComponentValue& word = cursor.next();
        unsigned bit = 0;
        for (std::size_t k = 0; k < kKeywords.size(); ++k) {
            if (word.isIdent(kKeywords[k])) bit = 1u << k;
        }
        // A word not in the table, or one seen before as in "paint paint", makes the value
        // invalid.
        if (bit == 0 || (seen & bit) != 0) return std::nullopt;
        seen |= bit;
    }
    const bool sizes = (seen & 1u) != 0 && (seen & 2u) != 0;
    // size and inline-size cannot both be given.
    if (sizes) return std::nullopt;
    // Tests the layout and paint bits (20): "style paint" gives 24, and 24 & 20 is nonzero, so
    // true; "size style" gives 9, so false.
    return (seen & (1u << 2 | 1u << 4)) != 0;
}

std::optional<bool> ParseBackgroundImage(std::span<const ComponentValue> value) {
    bool image = false;
    // Each comma-separated layer must be one image or none; the result is true when any layer has
    // an image, so "none, url(a)" is true and "none" is false.
    for (const std::span<const ComponentValue> layer : CommaSeparated(value)) {
        ComponentCursor cursor(layer);
        if (cursor.remaining() != 1) return std::nullopt;
        const ComponentValue& word = cursor.next();
        if (IsImage(word)) {
            image = true;
        } else if (!word.isIdent("none")) {
            return std::nullopt;
        }
    }
    return image;
}

// CSS Backgrounds 3 § 2.10 Backgrounds Shorthand: the background property
std::optional<BackgroundValue> ParseBackground(std::span<const ComponentValue> value) {
    static constexpr std::array<std::string_view, 19> kKeywords{
        "left",    "right",  "top",      "bottom",     "center",     "auto",  "cover",
        "contain", "repeat", "repeat-x", "repeat-y",   "space",      "round", "no-repeat",
        "scroll",  "fixed",  "local",    "border-box", "padding-box"};
    static constexpr std::array<std::string_view, 3> kMoreKeywords{"content-box", "text",
                                                                   "border-area"};
    const auto isKeyword = [](const ComponentValue& word) {
        return std::any_of(kKeywords.begin(), kKeywords.end(),
                           [&](std::string_view k) { return word.isIdent(k); }) ||
               std::any_of(kMoreKeywords.begin(), kMoreKeywords.end(),
                           [&](std::string_view k) { return word.isIdent(k); });
    };
    BackgroundValue result;
    const CommaSeparated layers(value);
    // The iterator is advanced inside the body so that finalLayer is known before the layer's
    // words are read; that step is also the loop's increment.
    for (auto next = layers.begin(); next != layers.end();) {
        ComponentCursor cursor(*next);
        const bool finalLayer = ++next == layers.end();
        // An empty layer, as from a trailing comma, is invalid.
        if (cursor.atEnd()) return std::nullopt;
        bool layerImage = false;
        int axisRepeats = 0;  // repeat-x, repeat-y: alone
        int repeats = 0;      // repeat, space, round, no-repeat: one or two
        int attachments = 0;
        while (!cursor.atEnd()) {
            const ComponentValue* word = &cursor.next();
            // Only the last layer may have a colour and only one, e.g. "red, url(a)" fails because
            // red is in the first layer.
            const auto takeColor = [&]() {
                if (!finalLayer || result.color != nullptr) return false;
                if (!ParseColor({word, 1})) return false;
                result.color = word;
                return true;
            };
            if (word->isIdent("none") || IsImage(*word)) {
                // Each layer has at most one image, counting none as one.
                if (layerImage) return std::nullopt;
                layerImage = true;
                result.image = result.image || !word->isIdent("none");
            } else if (word->is(TokenType::Ident)) {
                // Identifiers that are not background keywords must be named colours, e.g. "red".
                if (!isKeyword(*word) && !takeColor()) return std::nullopt;
                axisRepeats += word->isIdent("repeat-x") || word->isIdent("repeat-y");
                repeats += word->isIdent("repeat") || word->isIdent("space") ||
                           word->isIdent("round") || word->isIdent("no-repeat");
                attachments +=
                    word->isIdent("scroll") || word->isIdent("fixed") || word->isIdent("local");
            } else if (word->is(TokenType::Number)) {
                // A plain number may only be zero, the unitless zero length.
                if (word->token.number != 0.0) return std::nullopt;
            } else if (word->is(TokenType::Dimension)) {
                if (!IsLengthUnit(word->token.unit)) return std::nullopt;
            } else if (word->is(TokenType::Percentage)) {
                // a position or size
            } else if (word->is(TokenType::Delim)) {
                // The only delimiter allowed is the slash between position and size.
                if (word->token.value != "/") return std::nullopt;
            } else if (word->isFunction("calc") || word->isFunction("min") ||
                       word->isFunction("max") || word->isFunction("clamp")) {
                // a position or size
            } else if (!takeColor()) {
                return std::nullopt;
            }
        }
        // repeat-x and repeat-y must stand alone, while the others may appear once or twice:
        // "repeat no-repeat" passes (2 of 2), "repeat-x repeat" fails (2 of 1), and a second
        // attachment fails.
        if (axisRepeats + repeats > (axisRepeats > 0 ? 1 : 2) || attachments > 1) {
            return std::nullopt;
        }
    }
    return result;
}

bool IsRelevantName(std::string_view name) {
    // Every name that matters starts with "-", a, b, c, d, f, m, o, p, t or v: most names are
    // passed over at once.
    if (name.empty()) return false;
    // OR-ing in 0x20 lowers ASCII capitals, so "Color" passes the filter as 'c'.
    const char first = static_cast<char>(name[0] | 0x20);
    // The filter only rejects early: "margin" passes it (m) and then fails the full check, while
    // "width" is rejected here.
    if (name[0] != '-' && (first < 'a' || first > 'd') && first != 'f' && first != 'm' &&
        first != 'o' && first != 'p' && first != 't' && first != 'v') {
        return false;
    }
    return IsCustomPropertyName(name) || LonghandNamed(name) ||
           EqualsIgnoringAsciiCase(name, "background") || EqualsIgnoringAsciiCase(name, "font") ||
           EqualsIgnoringAsciiCase(name, "text-decoration") || EqualsIgnoringAsciiCase(name, "all");
}

bool IsValidLonghand(Property property, std::span<const ComponentValue> value, bool quirks) {
    switch (property) {
        case Property::Color:
        case Property::BackgroundColor:
            // Quirks mode only loosens colour parsing, letting hex colours be written without '#'.
            return ParseColor(value, {.hashlessHex = quirks}).has_value();
        case Property::BackgroundImage: return ParseBackgroundImage(value).has_value();
        case Property::Display: return ParseDisplay(value).has_value();
        case Property::Contain: return ParseContain(value).has_value();
        case Property::ColorScheme: return ParseColorScheme(value).has_value();
        case Property::Opacity: return ParseOpacity(value).has_value();
        case Property::Filter:
        case Property::BackdropFilter: return ParseFilter(value).has_value();
        case Property::MixBlendMode: return ParseBlendMode(value).has_value();
        case Property::TextDecorationLine: return ParseTextDecorationLine(value).has_value();
        // font-size is checked by computing it with a default context; only whether that succeeds
        // is used.
        case Property::FontSize: return ComputeFontSize(value, {}).has_value();
        case Property::FontWeight: return ParseFontWeight(value).has_value();
        case Property::FontFamily: return ParseFontFamily(value).has_value();
        case Property::Visibility: return ParseVisibility(value).has_value();
        case Property::Position: return ParsePosition(value).has_value();
        case Property::TextShadow: return ParseTextShadow(value).has_value();
    }
    // Reached only for a Property value that no case names.
    return false;
}

std::optional<CascadeDeclaration> Classify(std::string_view name,
                                           std::span<const ComponentValue> value, bool important,
                                           bool quirks) {
    CascadeDeclaration declaration;
    declaration.value = value;
    declaration.important = important;
    // Custom names are tested first, then longhands, then shorthands; this order decides the kind
    // of each name.
    if (IsCustomPropertyName(name)) {
        declaration.kind = DeclarationKind::Custom;
        declaration.customName = name;
    } else if (const std::optional<Property> longhand = LonghandNamed(name)) {
        declaration.property = *longhand;
    } else if (EqualsIgnoringAsciiCase(name, "background")) {
        declaration.kind = DeclarationKind::Background;
    } else if (EqualsIgnoringAsciiCase(name, "text-decoration")) {
        declaration.kind = DeclarationKind::TextDecoration;
        // text-decoration also records TextDecorationLine as its property.
        declaration.property = Property::TextDecorationLine;
    } else if (EqualsIgnoringAsciiCase(name, "font")) {
        declaration.kind = DeclarationKind::Font;
    } else if (EqualsIgnoringAsciiCase(name, "all")) {
        declaration.kind = DeclarationKind::All;
    } else {
        return std::nullopt;
    }
    declaration.keyword = WideKeywordOf(value);
    // A CSS-wide keyword is kept as is, with no var() or grammar check.
    if (declaration.keyword != WideKeyword::None) return declaration;
    // A malformed var() drops the declaration whatever its kind, custom properties included; a
    // well-formed one is kept with hasVar set and its grammar unchecked.
    switch (FindVar(value)) {
        case VarUse::Malformed: return std::nullopt;
        case VarUse::Valid: declaration.hasVar = true; return declaration;
        case VarUse::None: break;
    }
    switch (declaration.kind) {
        // A custom property without var() accepts any value.
        case DeclarationKind::Custom: return declaration;
        // all accepts only a CSS-wide keyword or a value with var(), both handled above.
        case DeclarationKind::All: return std::nullopt;
        case DeclarationKind::Background:
            if (!ParseBackground(value)) return std::nullopt;
            return declaration;
        case DeclarationKind::TextDecoration:
            if (!ParseTextDecoration(value)) return std::nullopt;
            return declaration;
        case DeclarationKind::Font:
            if (!ParseFontShorthand(value)) return std::nullopt;
            return declaration;
        case DeclarationKind::Longhand:
            if (!IsValidLonghand(declaration.property, value, quirks)) return std::nullopt;
            return declaration;
    }
    return std::nullopt;
}

// Only color, background-color and the background shorthand are checked for colours that nest too
// deeply.
bool ColorNestsTooDeep(std::string_view name, std::span<const ComponentValue> value) {
    const std::optional<Property> longhand = LonghandNamed(name);
    const bool color = longhand
                           ? *longhand == Property::Color || *longhand == Property::BackgroundColor
                           : EqualsIgnoringAsciiCase(name, "background");
    return color && NestsTooDeepForColor(value);
}

// Kept declarations stay in their source order, and colorTooDeep may be null.
std::vector<CascadeDeclaration> ClassifyAll(std::span<const Declaration> declarations, bool quirks,
                                            bool* colorTooDeep) {
    std::vector<CascadeDeclaration> relevant;
    for (const Declaration& declaration : declarations) {
        if (auto classified =
                Classify(declaration.name, declaration.value, declaration.important, quirks)) {
            relevant.push_back(*classified);
        } else if (colorTooDeep != nullptr &&
                   ColorNestsTooDeep(declaration.name, declaration.value)) {
            *colorTooDeep = true;
        }
    }
    return relevant;
}

}  // namespace colvane::css::detail
