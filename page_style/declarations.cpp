#include "page_style/declarations.h"

#include <algorithm>
#include <array>

#include "page_style/color_values.h"
#include "page_style/paint_values.h"

namespace colvane::css::detail {
namespace {

/// The image functions the browser takes in background-image (element(), src() and the unprefixed
/// cross-fade() it does not).
bool IsImageFunction(const ComponentValue& value) {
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
    return std::any_of(kNames.begin(), kNames.end(), [&](std::string_view known) {
        return EqualsIgnoringAsciiCase(value.token.value, known);
    });
}

bool IsImage(const ComponentValue& value) {
    return value.is(TokenType::Url) || IsImageFunction(value);
}

std::optional<Property> LonghandNamed(std::string_view name) {
    if (EqualsIgnoringAsciiCase(name, "color")) return Property::Color;
    if (EqualsIgnoringAsciiCase(name, "background-color")) return Property::BackgroundColor;
    if (EqualsIgnoringAsciiCase(name, "background-image")) return Property::BackgroundImage;
    if (EqualsIgnoringAsciiCase(name, "display")) return Property::Display;
    if (EqualsIgnoringAsciiCase(name, "contain")) return Property::Contain;
    if (EqualsIgnoringAsciiCase(name, "color-scheme")) return Property::ColorScheme;
    if (EqualsIgnoringAsciiCase(name, "opacity")) return Property::Opacity;
    if (EqualsIgnoringAsciiCase(name, "filter")) return Property::Filter;
    if (EqualsIgnoringAsciiCase(name, "backdrop-filter")) return Property::BackdropFilter;
    if (EqualsIgnoringAsciiCase(name, "mix-blend-mode")) return Property::MixBlendMode;
    if (EqualsIgnoringAsciiCase(name, "text-decoration-line")) {
        return Property::TextDecorationLine;
    }
    return std::nullopt;
}

}  // namespace

bool IsLengthUnit(std::string_view unit) {
    static constexpr std::array<std::string_view, 20> kUnits{
        "px", "em", "rem",  "ex",   "rex", "ch", "rch", "ic", "lh", "rlh",
        "vw", "vh", "vmin", "vmax", "cm",  "mm", "q",   "in", "pt", "pc"};
    return std::any_of(kUnits.begin(), kUnits.end(),
                       [&](std::string_view u) { return EqualsIgnoringAsciiCase(unit, u); });
}

std::vector<const ComponentValue*> NonWhitespace(std::span<const ComponentValue> values) {
    std::vector<const ComponentValue*> result;
    for (const ComponentValue& value : values) {
        if (!value.is(TokenType::Whitespace)) result.push_back(&value);
    }
    return result;
}

std::vector<std::span<const ComponentValue>> SplitAtCommas(std::span<const ComponentValue> values) {
    std::vector<std::span<const ComponentValue>> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i].is(TokenType::Comma)) {
            parts.push_back(values.subspan(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(values.subspan(start));
    return parts;
}

WideKeyword WideKeywordOf(std::span<const ComponentValue> value) {
    const std::span<const ComponentValue> trimmed = TrimWhitespace(value);
    if (trimmed.size() != 1 || !trimmed[0].is(TokenType::Ident)) return WideKeyword::None;
    const std::string_view name = trimmed[0].token.value;
    if (EqualsIgnoringAsciiCase(name, "inherit")) return WideKeyword::Inherit;
    if (EqualsIgnoringAsciiCase(name, "initial")) return WideKeyword::Initial;
    if (EqualsIgnoringAsciiCase(name, "unset")) return WideKeyword::Unset;
    if (EqualsIgnoringAsciiCase(name, "revert")) return WideKeyword::Revert;
    if (EqualsIgnoringAsciiCase(name, "revert-layer")) return WideKeyword::RevertLayer;
    return WideKeyword::None;
}

std::optional<VarReference> ParseVarFunction(const ComponentValue& function) {
    const std::span<const ComponentValue> arguments = function.children;
    std::size_t i = 0;
    while (i < arguments.size() && arguments[i].is(TokenType::Whitespace)) ++i;
    if (i == arguments.size() || !arguments[i].is(TokenType::Ident) ||
        !IsCustomPropertyName(arguments[i].token.value)) {
        return std::nullopt;
    }
    VarReference reference;
    reference.name = arguments[i].token.value;
    ++i;
    while (i < arguments.size() && arguments[i].is(TokenType::Whitespace)) ++i;
    if (i == arguments.size()) return reference;
    if (!arguments[i].is(TokenType::Comma)) return std::nullopt;
    reference.hasFallback = true;
    reference.fallback = arguments.subspan(i + 1);
    return reference;
}

VarUse FindVar(std::span<const ComponentValue> values) {
    VarUse found = VarUse::None;
    for (const ComponentValue& value : values) {
        if (IsFunction(value, "var")) {
            const std::optional<VarReference> reference = ParseVarFunction(value);
            if (!reference) return VarUse::Malformed;
            found = VarUse::Valid;
            if (FindVar(reference->fallback) == VarUse::Malformed) return VarUse::Malformed;
        } else if (value.kind != ComponentValue::Kind::Token) {
            const VarUse inner = FindVar(value.children);
            if (inner == VarUse::Malformed) return inner;
            if (inner == VarUse::Valid) found = inner;
        }
    }
    return found;
}

std::optional<SchemeList> ParseColorScheme(std::span<const ComponentValue> value) {
    const std::vector<const ComponentValue*> words = NonWhitespace(value);
    if (words.empty()) return std::nullopt;
    if (words.size() == 1 && words[0]->isIdent("normal")) return SchemeList{};
    SchemeList list{false};
    int only = 0;
    int schemes = 0;
    for (const ComponentValue* word : words) {
        if (!word->is(TokenType::Ident)) return std::nullopt;
        if (word->isIdent("only")) {
            // before or after the list of schemes, not inside it
            if (word != words.front() && word != words.back()) return std::nullopt;
            ++only;
            continue;
        }
        if (word->isIdent("normal") || word->isIdent("none") || word->isIdent("default") ||
            WideKeywordOf({word, 1}) != WideKeyword::None) {
            return std::nullopt;
        }
        ++schemes;
        list.light = list.light || word->isIdent("light");
        list.dark = list.dark || word->isIdent("dark");
    }
    if (only > 1 || schemes == 0) return std::nullopt;
    return list;
}

std::optional<Display> ParseDisplay(std::span<const ComponentValue> value) {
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
    static constexpr std::array<std::string_view, 11> kCombinable{
        "block", "inline", "run-in", "flow",      "flow-root", "table",
        "flex",  "grid",   "ruby",   "list-item", "math"};
    const std::vector<const ComponentValue*> words = NonWhitespace(value);
    if (words.empty() || words.size() > 3) return std::nullopt;
    for (const ComponentValue* word : words) {
        if (!word->is(TokenType::Ident)) return std::nullopt;
    }
    if (words.size() == 1) {
        if (words[0]->isIdent("none")) return Display::None;
        if (words[0]->isIdent("contents")) return Display::Contents;
        for (std::string_view keyword : kSingle) {
            if (words[0]->isIdent(keyword)) return Display::Other;
        }
        return std::nullopt;
    }
    for (const ComponentValue* word : words) {
        const bool known = std::any_of(kCombinable.begin(), kCombinable.end(),
                                       [&](std::string_view k) { return word->isIdent(k); });
        if (!known) return std::nullopt;
    }
    return Display::Other;
}

std::optional<bool> ParseContain(std::span<const ComponentValue> value) {
    const std::vector<const ComponentValue*> words = NonWhitespace(value);
    if (words.empty()) return std::nullopt;
    if (words.size() == 1) {
        if (words[0]->isIdent("none")) return false;
        if (words[0]->isIdent("strict") || words[0]->isIdent("content")) return true;
    }
    static constexpr std::array<std::string_view, 5> kKeywords{"size", "inline-size", "layout",
                                                               "style", "paint"};
    unsigned seen = 0;
    for (const ComponentValue* word : words) {
        unsigned bit = 0;
        for (std::size_t k = 0; k < kKeywords.size(); ++k) {
            if (word->isIdent(kKeywords[k])) bit = 1u << k;
        }
        if (bit == 0 || (seen & bit) != 0) return std::nullopt;
        seen |= bit;
    }
    const bool sizes = (seen & 1u) != 0 && (seen & 2u) != 0;
    if (sizes) return std::nullopt;
    return (seen & (1u << 2 | 1u << 4)) != 0;
}

std::optional<bool> ParseBackgroundImage(std::span<const ComponentValue> value) {
    bool image = false;
    for (std::span<const ComponentValue> layer : SplitAtCommas(value)) {
        const std::vector<const ComponentValue*> words = NonWhitespace(layer);
        if (words.size() != 1) return std::nullopt;
        if (IsImage(*words[0])) {
            image = true;
        } else if (!words[0]->isIdent("none")) {
            return std::nullopt;
        }
    }
    return image;
}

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
    const std::vector<std::span<const ComponentValue>> layers = SplitAtCommas(value);
    for (std::size_t l = 0; l < layers.size(); ++l) {
        const bool finalLayer = l + 1 == layers.size();
        const std::vector<const ComponentValue*> words = NonWhitespace(layers[l]);
        if (words.empty()) return std::nullopt;
        bool layerImage = false;
        int axisRepeats = 0;  // repeat-x, repeat-y: alone
        int repeats = 0;      // repeat, space, round, no-repeat: one or two
        int attachments = 0;
        for (const ComponentValue* word : words) {
            const auto takeColor = [&]() {
                if (!finalLayer || result.color != nullptr) return false;
                if (!ParseColor({word, 1})) return false;
                result.color = word;
                return true;
            };
            if (word->isIdent("none") || IsImage(*word)) {
                if (layerImage) return std::nullopt;
                layerImage = true;
                result.image = result.image || !word->isIdent("none");
            } else if (word->is(TokenType::Ident)) {
                if (!isKeyword(*word) && !takeColor()) return std::nullopt;
                axisRepeats += word->isIdent("repeat-x") || word->isIdent("repeat-y");
                repeats += word->isIdent("repeat") || word->isIdent("space") ||
                           word->isIdent("round") || word->isIdent("no-repeat");
                attachments +=
                    word->isIdent("scroll") || word->isIdent("fixed") || word->isIdent("local");
            } else if (word->is(TokenType::Number)) {
                if (word->token.number != 0.0) return std::nullopt;
            } else if (word->is(TokenType::Dimension)) {
                if (!IsLengthUnit(word->token.unit)) return std::nullopt;
            } else if (word->is(TokenType::Percentage)) {
                // a position or size
            } else if (word->is(TokenType::Delim)) {
                if (word->token.value != "/") return std::nullopt;
            } else if (IsFunction(*word, "calc") || IsFunction(*word, "min") ||
                       IsFunction(*word, "max") || IsFunction(*word, "clamp")) {
                // a position or size
            } else if (!takeColor()) {
                return std::nullopt;
            }
        }
        if (axisRepeats + repeats > (axisRepeats > 0 ? 1 : 2) || attachments > 1) {
            return std::nullopt;
        }
    }
    return result;
}

bool IsRelevantName(std::string_view name) {
    // Every name that matters starts with "-", a, b, c, d, f, m, o or t: most names are passed
    // over at once.
    if (name.empty()) return false;
    const char first = static_cast<char>(name[0] | 0x20);
    if (name[0] != '-' && (first < 'a' || first > 'd') && first != 'f' && first != 'm' &&
        first != 'o' && first != 't') {
        return false;
    }
    return IsCustomPropertyName(name) || LonghandNamed(name) ||
           EqualsIgnoringAsciiCase(name, "background") ||
           EqualsIgnoringAsciiCase(name, "text-decoration") || EqualsIgnoringAsciiCase(name, "all");
}

bool IsValidLonghand(Property property, std::span<const ComponentValue> value, bool quirks) {
    switch (property) {
        case Property::Color:
        case Property::BackgroundColor:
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
    }
    return false;
}

std::optional<CascadeDeclaration> Classify(std::string_view name,
                                           std::span<const ComponentValue> value, bool important,
                                           bool quirks) {
    CascadeDeclaration declaration;
    declaration.value = value;
    declaration.important = important;
    if (IsCustomPropertyName(name)) {
        declaration.kind = DeclarationKind::Custom;
        declaration.customName = name;
    } else if (const std::optional<Property> longhand = LonghandNamed(name)) {
        declaration.property = *longhand;
    } else if (EqualsIgnoringAsciiCase(name, "background")) {
        declaration.kind = DeclarationKind::Background;
    } else if (EqualsIgnoringAsciiCase(name, "text-decoration")) {
        declaration.kind = DeclarationKind::TextDecoration;
        declaration.property = Property::TextDecorationLine;
    } else if (EqualsIgnoringAsciiCase(name, "all")) {
        declaration.kind = DeclarationKind::All;
    } else {
        return std::nullopt;
    }
    declaration.keyword = WideKeywordOf(value);
    if (declaration.keyword != WideKeyword::None) return declaration;
    switch (FindVar(value)) {
        case VarUse::Malformed: return std::nullopt;
        case VarUse::Valid: declaration.hasVar = true; return declaration;
        case VarUse::None: break;
    }
    switch (declaration.kind) {
        case DeclarationKind::Custom: return declaration;
        case DeclarationKind::All: return std::nullopt;
        case DeclarationKind::Background:
            if (!ParseBackground(value)) return std::nullopt;
            return declaration;
        case DeclarationKind::TextDecoration:
            if (!ParseTextDecoration(value)) return std::nullopt;
            return declaration;
        case DeclarationKind::Longhand:
            if (!IsValidLonghand(declaration.property, value, quirks)) return std::nullopt;
            return declaration;
    }
    return std::nullopt;
}

std::vector<CascadeDeclaration> ClassifyAll(std::span<const Declaration> declarations,
                                            bool quirks) {
    std::vector<CascadeDeclaration> relevant;
    for (const Declaration& declaration : declarations) {
        if (auto classified =
                Classify(declaration.name, declaration.value, declaration.important, quirks)) {
            relevant.push_back(*classified);
        }
    }
    return relevant;
}

}  // namespace colvane::css::detail
