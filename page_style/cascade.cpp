#include "page_style/cascade.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "page_style/ascii.h"
#include "page_style/media_queries.h"
#include "page_style/supports.h"

namespace colvane::css {
namespace {

/// How deep @import may nest. Real sites nest two or three levels; the bound keeps a chain of
/// distinct generated files from going on without end.
constexpr std::size_t kMaxImportDepth = 16;
/// How many @import rules one reading follows in all: a sheet that imports the next one twice at
/// every level would otherwise be read 2^depth times.
constexpr int kMaxImports = 256;
/// Component values that var() substitution may produce for one element (about 6 MiB). A value
/// that would grow beyond is invalid at computed-value time, so that a few custom properties that
/// each repeat the previous one many times cannot exhaust memory.
constexpr std::size_t kMaxSubstitutedValues = std::size_t{1} << 16;
/// How deep substitution may recurse, through nested blocks and functions of a value and through
/// custom properties that refer to each other; deeper values are invalid at computed-value time.
constexpr std::size_t kMaxSubstitutionDepth = 512;
/// How deeply a substituted value may nest, as deep as the parser lets a sheet nest, so that
/// whatever reads the value meets no deeper nesting than a sheet can have.
constexpr std::size_t kMaxValueNesting = 256;

/// The browser's own style sheet, as far as it decides colours: the link colours of the three
/// states, which follow the element's colour scheme, and the elements that the `hidden`
/// attribute takes out of the rendering. A pressed link is not ActiveText: that system colour
/// stays #ff0000 in the dark scheme, where the browser presses links in -webkit-activelink.
constexpr std::string_view kUserAgentSheet = R"css(
[hidden]:not([hidden="until-found" i]) { display: none }
a:link { color: LinkText }
a:visited { color: VisitedText }
a:any-link:active { color: -webkit-activelink }
)css";

bool IsFunction(const ComponentValue& value, std::string_view lower) {
    return value.kind == ComponentValue::Kind::Function &&
           EqualsIgnoringAsciiCase(value.token.value, lower);
}

bool IsCustomPropertyName(std::string_view name) {
    return name.size() > 2 && name.starts_with("--");
}

/// The values without whitespace tokens, for keyword lists.
std::vector<const ComponentValue*> NonWhitespace(std::span<const ComponentValue> values) {
    std::vector<const ComponentValue*> result;
    for (const ComponentValue& value : values) {
        if (!value.is(TokenType::Whitespace)) result.push_back(&value);
    }
    return result;
}

/// The values split at top-level commas.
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

std::size_t DeepSize(std::span<const ComponentValue> values) {
    std::size_t size = values.size();
    for (const ComponentValue& value : values) size += DeepSize(value.children);
    return size;
}

std::size_t Nesting(std::span<const ComponentValue> values) {
    std::size_t nesting = 0;
    for (const ComponentValue& value : values) {
        if (value.kind != ComponentValue::Kind::Token) {
            nesting = std::max(nesting, 1 + Nesting(value.children));
        }
    }
    return nesting;
}

enum class Property : std::uint8_t {
    Color,
    BackgroundColor,
    BackgroundImage,
    Display,
    Contain,
    ColorScheme
};
constexpr std::size_t kPropertyCount = 6;

constexpr std::size_t Index(Property property) { return static_cast<std::size_t>(property); }

/// The properties that :visited rules may set: a visited link differs from an unvisited one in
/// its colours only.
constexpr bool IsVisitedDependent(Property property) {
    return property == Property::Color || property == Property::BackgroundColor;
}

/// How a relevant declaration reaches the properties: one longhand, the background shorthand
/// (background-color and background-image), `all` (every longhand here), or a custom property.
enum class DeclarationKind : std::uint8_t { Longhand, Background, All, Custom };

enum class WideKeyword : std::uint8_t { None, Inherit, Initial, Unset, Revert, RevertLayer };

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

struct VarReference {
    std::string_view name;
    bool hasFallback = false;
    std::span<const ComponentValue> fallback;
};

/// The parts of var(--name) or var(--name, fallback), or none when the function is malformed.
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

enum class VarUse : std::uint8_t { None, Valid, Malformed };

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

/// The computed value of color-scheme: which of the two schemes the element offers.
struct SchemeList {
    bool normal = true;
    bool light = false;
    bool dark = false;
};

/// normal | [ light | dark | <custom-ident> ]+ && only?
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

/// The used scheme is dark only where the element offers dark and not light: the user prefers
/// light, so a page that also offers light keeps it.
bool IsDarkScheme(const SchemeList& list, const SchemeList& page) {
    const SchemeList& used = list.normal ? page : list;
    return used.dark && !used.light;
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

/// Whether contain makes the element a paint or layout container; none when invalid.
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

/// Whether a background-image value names an image in any layer; none when invalid.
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

/// What the background shorthand sets of the two longhands that matter here.
struct BackgroundValue {
    const ComponentValue* color = nullptr;  // the final layer's colour; transparent when null
    bool image = false;
};

bool IsLengthUnit(std::string_view unit) {
    static constexpr std::array<std::string_view, 20> kUnits{
        "px", "em", "rem",  "ex",   "rex", "ch", "rch", "ic", "lh", "rlh",
        "vw", "vh", "vmin", "vmax", "cm",  "mm", "q",   "in", "pt", "pc"};
    return std::any_of(kUnits.begin(), kUnits.end(),
                       [&](std::string_view u) { return EqualsIgnoringAsciiCase(unit, u); });
}

/// [ <bg-layer> , ]* <final-bg-layer>: images, positions and sizes, repeat styles, attachments
/// and boxes in any layer, a colour in the final one. The browser takes no quirks here: no hex
/// colours without "#" and no unitless lengths.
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

/// A declaration of a property that the reading needs, checked once when its rule is first seen.
struct CascadeDeclaration {
    DeclarationKind kind = DeclarationKind::Longhand;
    Property property = Property::Color;
    std::string_view customName;
    std::span<const ComponentValue> value;
    WideKeyword keyword = WideKeyword::None;
    bool hasVar = false;
    bool important = false;
};

std::optional<Property> LonghandNamed(std::string_view name) {
    if (EqualsIgnoringAsciiCase(name, "color")) return Property::Color;
    if (EqualsIgnoringAsciiCase(name, "background-color")) return Property::BackgroundColor;
    if (EqualsIgnoringAsciiCase(name, "background-image")) return Property::BackgroundImage;
    if (EqualsIgnoringAsciiCase(name, "display")) return Property::Display;
    if (EqualsIgnoringAsciiCase(name, "contain")) return Property::Contain;
    if (EqualsIgnoringAsciiCase(name, "color-scheme")) return Property::ColorScheme;
    return std::nullopt;
}

bool IsRelevantName(std::string_view name) {
    // Every name that matters starts with "-", a, b, c or d: most names are passed over at once.
    if (name.empty()) return false;
    const char first = static_cast<char>(name[0] | 0x20);
    if (name[0] != '-' && (first < 'a' || first > 'd')) return false;
    return IsCustomPropertyName(name) || LonghandNamed(name) ||
           EqualsIgnoringAsciiCase(name, "background") || EqualsIgnoringAsciiCase(name, "all");
}

/// Whether a longhand value without var() and CSS-wide keywords is valid.
bool IsValidLonghand(Property property, std::span<const ComponentValue> value, bool quirks) {
    switch (property) {
        case Property::Color:
        case Property::BackgroundColor:
            return ParseColor(value, {.hashlessHex = quirks}).has_value();
        case Property::BackgroundImage: return ParseBackgroundImage(value).has_value();
        case Property::Display: return ParseDisplay(value).has_value();
        case Property::Contain: return ParseContain(value).has_value();
        case Property::ColorScheme: return ParseColorScheme(value).has_value();
    }
    return false;
}

/// The declaration as the cascade takes it, or none when it sets nothing the reading needs or is
/// invalid (and so dropped as the parser would drop it).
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
        case DeclarationKind::Longhand:
            if (!IsValidLonghand(declaration.property, value, quirks)) return std::nullopt;
            return declaration;
    }
    return std::nullopt;
}

/// What a quick look at a style rule's block tells, before the block and the selector are parsed.
struct BlockScan {
    bool mayDeclareRelevant = false;  // a name that starts a declaration is one the reading needs
    bool mayHoldNestedRules = false;  // a {} block or an at-rule among the declarations
};

BlockScan ScanBlock(const ComponentValues& block) {
    BlockScan scan;
    bool atStart = true;
    for (const ComponentValue& value : block) {
        if (value.is(TokenType::Whitespace)) continue;
        const bool curly =
            value.kind == ComponentValue::Kind::Block && value.token.type == TokenType::LeftCurly;
        if (atStart && value.is(TokenType::Ident) && IsRelevantName(value.token.value)) {
            scan.mayDeclareRelevant = true;
        }
        scan.mayHoldNestedRules =
            scan.mayHoldNestedRules || curly || value.is(TokenType::AtKeyword);
        atStart = value.is(TokenType::Semicolon) || curly;
    }
    return scan;
}

/// A nested rule's selector as the browser reads it: "&" stands for the parent's selectors, as
/// :is() of them, and a selector without "&" is relative to the parent, as if it began "& ".
ComponentValues DesugarNestedSelector(std::span<const ComponentValue> nested,
                                      std::span<const ComponentValue> parent) {
    ComponentValue parentSelectors;
    parentSelectors.kind = ComponentValue::Kind::Function;
    parentSelectors.token.type = TokenType::Function;
    parentSelectors.token.value = "is";
    parentSelectors.children.assign(parent.begin(), parent.end());
    ComponentValue colon;
    colon.token.type = TokenType::Colon;
    colon.token.value = ":";
    ComponentValue space;
    space.token.type = TokenType::Whitespace;
    space.token.value = " ";
    ComponentValue comma;
    comma.token.type = TokenType::Comma;
    comma.token.value = ",";

    // Copies `values` with every "&" replaced; whether there was one.
    const auto replace = [&](const auto& self, std::span<const ComponentValue> values,
                             ComponentValues& out) -> bool {
        bool found = false;
        for (const ComponentValue& value : values) {
            if (value.isDelim('&')) {
                out.push_back(colon);
                out.push_back(parentSelectors);
                found = true;
            } else if (value.kind != ComponentValue::Kind::Token) {
                ComponentValue copy{value.kind, value.token, {}};
                found = self(self, value.children, copy.children) || found;
                out.push_back(std::move(copy));
            } else {
                out.push_back(value);
            }
        }
        return found;
    };
    ComponentValues result;
    bool first = true;
    for (std::span<const ComponentValue> part : SplitAtCommas(nested)) {
        if (!first) result.push_back(comma);
        first = false;
        ComponentValues replaced;
        if (!replace(replace, TrimWhitespace(part), replaced)) {
            result.push_back(colon);
            result.push_back(parentSelectors);
            result.push_back(space);
        }
        result.insert(result.end(), replaced.begin(), replaced.end());
    }
    return result;
}

/// A style rule as the cascade uses it, parsed as far as needed: the selector of every rule that
/// may set something the reading needs, the declarations only once the selector has matched one
/// of the page's elements (most rules of a framework match none).
struct ParsedRule {
    std::span<const ComponentValue> prelude;  // with "&" replaced for a nested rule
    const ComponentValues* block = nullptr;
    bool looked = false;
    bool mayBeRelevant = false;
    bool hasNestedRules = false;
    bool parsedSelector = false;
    bool parsedDeclarations = false;
    std::optional<SelectorList> selectors;
    std::vector<Declaration> declarations;
    std::vector<CascadeDeclaration> relevant;

    const std::vector<CascadeDeclaration>& Relevant(bool quirks) {
        if (!parsedDeclarations) {
            parsedDeclarations = true;
            declarations = ParseDeclarationList(*block);
            for (const Declaration& declaration : declarations) {
                if (auto classified = Classify(declaration.name, declaration.value,
                                               declaration.important, quirks)) {
                    relevant.push_back(*classified);
                }
            }
        }
        return relevant;
    }
};

struct RuleEntry {
    ParsedRule* rule = nullptr;
    CascadeOrigin origin = CascadeOrigin::Author;
    ColorOrigin source = ColorOrigin::StyleSheet;
    std::uint32_t layer = 0;
};

/// At-rules the browser knows besides @charset, @import and @layer: one of them ends the place
/// where @import may stand, an unknown one is dropped and does not.
bool IsKnownAtRule(std::string_view name) {
    static constexpr std::array<std::string_view, 17> kNames{"media",
                                                             "supports",
                                                             "font-face",
                                                             "keyframes",
                                                             "-webkit-keyframes",
                                                             "page",
                                                             "container",
                                                             "scope",
                                                             "property",
                                                             "counter-style",
                                                             "font-feature-values",
                                                             "font-palette-values",
                                                             "namespace",
                                                             "starting-style",
                                                             "view-transition",
                                                             "position-try",
                                                             "function"};
    return std::any_of(kNames.begin(), kNames.end(), [&](std::string_view known) {
        return EqualsIgnoringAsciiCase(name, known);
    });
}

/// The cascade layers of the author origin as a tree in the order their names first appear.
class LayerTree {
  public:
    static constexpr std::uint32_t kRoot = 0;

    LayerTree() : nodes_(1) {}

    /// The sublayer `name` of `parent`, declared now if it is new.
    std::uint32_t Named(std::uint32_t parent, std::string_view name) {
        const auto [it, added] = named_.try_emplace({parent, name}, 0);
        if (added) it->second = Add(parent);
        return it->second;
    }

    std::uint32_t Anonymous(std::uint32_t parent) { return Add(parent); }

    /// Each layer's rank in the layer order: sublayers come before their parent's own rules,
    /// so the order is the tree taken depth first with each node after its children; the
    /// unlayered rules (the root) come last.
    [[nodiscard]] std::vector<std::int32_t> Ranks() const {
        std::vector<std::int32_t> ranks(nodes_.size());
        std::int32_t next = 0;
        // An explicit stack: names like a.b.c... may nest deeply.
        std::vector<std::pair<std::uint32_t, std::size_t>> stack{{kRoot, 0}};
        while (!stack.empty()) {
            auto& [node, child] = stack.back();
            if (child < nodes_[node].children.size()) {
                const std::uint32_t nextNode = nodes_[node].children[child++];
                stack.emplace_back(nextNode, 0);
            } else {
                ranks[node] = next++;
                stack.pop_back();
            }
        }
        return ranks;
    }

  private:
    struct Node {
        std::vector<std::uint32_t> children;
    };

    std::uint32_t Add(std::uint32_t parent) {
        const auto index = static_cast<std::uint32_t>(nodes_.size());
        nodes_.emplace_back();
        nodes_[parent].children.push_back(index);
        return index;
    }

    std::vector<Node> nodes_;
    /// Named layers by parent and name; a page may declare very many.
    std::map<std::pair<std::uint32_t, std::string_view>, std::uint32_t> named_;
};

/// <layer-name>: idents joined by "." with nothing between them.
std::optional<std::vector<std::string_view>> ParseLayerName(std::span<const ComponentValue> value) {
    const std::span<const ComponentValue> name = TrimWhitespace(value);
    std::vector<std::string_view> parts;
    for (std::size_t i = 0; i < name.size(); i += 2) {
        if (!name[i].is(TokenType::Ident)) return std::nullopt;
        parts.push_back(name[i].token.value);
        if (i + 1 < name.size() &&
            !(name[i + 1].is(TokenType::Delim) && name[i + 1].token.value == ".")) {
            return std::nullopt;
        }
        if (i + 1 == name.size() - 1) return std::nullopt;  // a trailing "."
    }
    if (parts.empty()) return std::nullopt;
    return parts;
}

/// Walks the sheets in cascade order and lists their style rules that set something the reading
/// needs, each with its origin and layer, following @import, @media, @supports and @layer.
class SheetWalker {
  public:
    SheetWalker(const CascadeInput& input, PageNotes& notes) : input_(input), notes_(notes) {
        hooks_.declaration = [this](std::string_view property,
                                    std::span<const ComponentValue> value) {
            if (!IsRelevantName(property)) return true;
            return Classify(property, TrimWhitespace(value), false, input_.quirks).has_value();
        };
        hooks_.selector = SupportsSelector;
    }

    void Walk(const StyleSheet& sheet, CascadeOrigin origin, ColorOrigin source) {
        importChain_.assign(1, &sheet);
        WalkRules(sheet.rules, sheet, {origin, source, LayerTree::kRoot}, true);
    }

    std::vector<RuleEntry> entries;
    LayerTree layers;

  private:
    struct Context {
        CascadeOrigin origin;
        ColorOrigin source;
        std::uint32_t layer;
    };

    void WalkRules(const std::vector<Rule>& rules, const StyleSheet& sheet, const Context& context,
                   bool topLevel) {
        bool importsAllowed = topLevel;
        for (const Rule& rule : rules) {
            if (rule.kind == Rule::Kind::Qualified) {
                ParsedRule& parsed = Parsed(rule, importsAllowed);
                if (parsed.selectors) importsAllowed = false;
                AddStyleRule(parsed, context);
                continue;
            }
            if (EqualsIgnoringAsciiCase(rule.name, "charset")) continue;
            if (EqualsIgnoringAsciiCase(rule.name, "import")) {
                if (importsAllowed) Import(rule, sheet, context);
                continue;
            }
            if (EqualsIgnoringAsciiCase(rule.name, "layer")) {
                if (!rule.hasBlock) {
                    DeclareLayers(rule.prelude, context.layer);
                    continue;
                }
                importsAllowed = false;
                const std::optional<std::uint32_t> layer = BlockLayer(rule, context.layer);
                if (!layer) continue;
                Context inner = context;
                inner.layer = *layer;
                WalkRules(Nested(rule), sheet, inner, false);
                continue;
            }
            if (IsKnownAtRule(rule.name)) importsAllowed = false;
            if (!rule.hasBlock) continue;
            if (EqualsIgnoringAsciiCase(rule.name, "media")) {
                if (MatchMediaQueryList(rule.prelude))
                    WalkRules(Nested(rule), sheet, context, false);
            } else if (EqualsIgnoringAsciiCase(rule.name, "supports")) {
                if (MatchSupportsCondition(rule.prelude, hooks_)) {
                    WalkRules(Nested(rule), sheet, context, false);
                }
            }
            // @container, @scope, @font-face, @keyframes, @page, @property, @namespace and the
            // rest set nothing that the reading follows.
        }
    }

    /// The rule, its selector parsed once however often the sheet is walked: for a rule that may
    /// set something the reading needs, or when `needSelector` asks whether the rule is valid.
    ParsedRule& Parsed(const Rule& rule, bool needSelector) {
        return Parsed(rule.prelude, rule.block, needSelector);
    }

    ParsedRule& Parsed(std::span<const ComponentValue> prelude, const ComponentValues& block,
                       bool needSelector) {
        ParsedRule& parsed = parsed_[&block];
        if (!parsed.looked) {
            parsed.looked = true;
            parsed.prelude = prelude;
            parsed.block = &block;
            const BlockScan scan = ScanBlock(block);
            parsed.mayBeRelevant = scan.mayDeclareRelevant;
            parsed.hasNestedRules = scan.mayHoldNestedRules;
        }
        if (!parsed.parsedSelector &&
            (needSelector || parsed.mayBeRelevant || parsed.hasNestedRules)) {
            parsed.parsedSelector = true;
            parsed.selectors = ParseSelectorList(parsed.prelude);
        }
        return parsed;
    }

    /// A style rule with the rules nested in it, in the order written: its declarations before
    /// the first nested rule, that rule, the declarations after it, and so on.
    void AddStyleRule(ParsedRule& parsed, const Context& context) {
        if (!parsed.selectors) return;
        if (!parsed.hasNestedRules) {
            if (parsed.mayBeRelevant) {
                entries.push_back({&parsed, context.origin, context.source, context.layer});
            }
            return;
        }
        const BlockContents& contents = Contents(*parsed.block);
        std::size_t written = 0;
        for (const BlockContents::NestedRule& nested : contents.rules) {
            AddDeclarations(parsed, contents, written, nested.declarationsBefore, context);
            written = nested.declarationsBefore;
            const Rule& rule = nested.rule;
            if (rule.kind == Rule::Kind::Qualified) {
                auto [it, added] = desugared_.try_emplace(&rule.prelude);
                if (added) it->second = DesugarNestedSelector(rule.prelude, parsed.prelude);
                AddStyleRule(Parsed(it->second, rule.block, false), context);
                continue;
            }
            // A nested group rule: its declarations belong to the parent's selectors.
            Context inner = context;
            if (EqualsIgnoringAsciiCase(rule.name, "layer")) {
                if (!rule.hasBlock) {
                    DeclareLayers(rule.prelude, context.layer);
                    continue;
                }
                const std::optional<std::uint32_t> layer = BlockLayer(rule, context.layer);
                if (!layer) continue;
                inner.layer = *layer;
            } else if (!rule.hasBlock ||
                       !(EqualsIgnoringAsciiCase(rule.name, "media")
                             ? MatchMediaQueryList(rule.prelude)
                             : EqualsIgnoringAsciiCase(rule.name, "supports") &&
                                   MatchSupportsCondition(rule.prelude, hooks_))) {
                continue;
            }
            AddStyleRule(Parsed(parsed.prelude, rule.block, false), inner);
        }
        AddDeclarations(parsed, contents, written, contents.declarations.size(), context);
    }

    /// A run of a style rule's declarations between its nested rules, as a rule of its own.
    void AddDeclarations(const ParsedRule& parent, const BlockContents& contents, std::size_t first,
                         std::size_t last, const Context& context) {
        if (first >= last) return;
        ParsedRule& run = runs_[{parent.block, first}];
        if (!run.looked) {
            run.looked = run.parsedSelector = run.parsedDeclarations = true;
            run.prelude = parent.prelude;
            run.block = parent.block;
            run.selectors = parent.selectors;
            for (std::size_t i = first; i < last; ++i) {
                const Declaration& declaration = contents.declarations[i];
                if (auto classified = Classify(declaration.name, declaration.value,
                                               declaration.important, input_.quirks)) {
                    run.relevant.push_back(*classified);
                }
            }
        }
        if (!run.relevant.empty()) {
            entries.push_back({&run, context.origin, context.source, context.layer});
        }
    }

    const BlockContents& Contents(const ComponentValues& block) {
        auto [it, added] = contents_.try_emplace(&block);
        if (added) it->second = ParseBlockContents(block);
        return it->second;
    }

    const std::vector<Rule>& Nested(const Rule& rule) {
        auto [it, inserted] = nested_.try_emplace(&rule);
        if (inserted) it->second = ParseRuleList(rule.block);
        return it->second;
    }

    std::uint32_t Declare(const std::vector<std::string_view>& name, std::uint32_t parent) {
        std::uint32_t layer = parent;
        for (std::string_view part : name) layer = layers.Named(layer, part);
        return layer;
    }

    /// The layer a @layer block's contents go in: a new anonymous one where it has no name, else
    /// the named one, declared; none where the name is invalid (the block is dropped).
    std::optional<std::uint32_t> BlockLayer(const Rule& rule, std::uint32_t parent) {
        const std::span<const ComponentValue> prelude = TrimWhitespace(rule.prelude);
        if (prelude.empty()) return layers.Anonymous(parent);
        if (const auto name = ParseLayerName(prelude)) return Declare(*name, parent);
        return std::nullopt;
    }

    void DeclareLayers(std::span<const ComponentValue> prelude, std::uint32_t parent) {
        std::vector<std::vector<std::string_view>> names;
        for (std::span<const ComponentValue> part : SplitAtCommas(prelude)) {
            auto name = ParseLayerName(part);
            if (!name) return;  // an invalid statement declares nothing
            names.push_back(std::move(*name));
        }
        for (const auto& name : names) Declare(name, parent);
    }

    /// @import [ <url> | <string> ] [ layer | layer(<layer-name>) ]? [ supports(...) ]?
    /// <media-query-list>?
    void Import(const Rule& rule, const StyleSheet& sheet, const Context& context) {
        std::span<const ComponentValue> prelude = TrimWhitespace(rule.prelude);
        if (prelude.empty()) return;
        std::string_view url;
        const ComponentValue& first = prelude[0];
        if (first.is(TokenType::String) || first.is(TokenType::Url)) {
            url = first.token.value;
        } else if (IsFunction(first, "url")) {
            const std::span<const ComponentValue> argument = TrimWhitespace(first.children);
            if (argument.size() != 1 || !argument[0].is(TokenType::String)) return;
            url = argument[0].token.value;
        } else {
            return;
        }
        prelude = TrimWhitespace(prelude.subspan(1));
        Context inner = context;
        bool layered = false;
        std::vector<std::string_view> layerName;
        if (!prelude.empty() && prelude[0].isIdent("layer")) {
            layered = true;
            prelude = TrimWhitespace(prelude.subspan(1));
        } else if (!prelude.empty() && IsFunction(prelude[0], "layer")) {
            auto name = ParseLayerName(prelude[0].children);
            if (!name) return;
            layered = true;
            layerName = std::move(*name);
            prelude = TrimWhitespace(prelude.subspan(1));
        }
        if (!prelude.empty() && IsFunction(prelude[0], "supports")) {
            if (!MatchImportSupports(prelude[0].children, hooks_)) return;
            prelude = TrimWhitespace(prelude.subspan(1));
        }
        if (!MatchMediaQueryList(prelude)) return;
        // The layer exists even when the sheet cannot be read.
        if (layered) {
            inner.layer = layerName.empty() ? layers.Anonymous(context.layer)
                                            : Declare(layerName, context.layer);
        }
        if (importChain_.size() >= kMaxImportDepth) {
            notes_.Add(NoteKind::ImportTooDeep, NoteAddress(url));
            return;
        }
        if (imports_ >= kMaxImports) {
            if (imports_++ == kMaxImports) notes_.Add(NoteKind::TooManyImports);
            return;
        }
        ++imports_;
        const StyleSheet* imported =
            input_.resolveImport ? input_.resolveImport(url, sheet) : nullptr;
        if (imported == nullptr) return;
        if (std::find(importChain_.begin(), importChain_.end(), imported) != importChain_.end()) {
            notes_.Add(NoteKind::ImportCycle, NoteAddress(url));
            return;
        }
        importChain_.push_back(imported);
        WalkRules(imported->rules, *imported, inner, true);
        importChain_.pop_back();
    }

    const CascadeInput& input_;
    PageNotes& notes_;
    SupportsHooks hooks_;
    std::unordered_map<const ComponentValues*, ParsedRule> parsed_;  // by the rule's block
    std::unordered_map<const Rule*, std::vector<Rule>> nested_;
    std::unordered_map<const ComponentValues*, BlockContents> contents_;
    std::unordered_map<const ComponentValues*, ComponentValues> desugared_;  // by prelude
    /// Runs of declarations of rules with nested rules, by block and first declaration.
    std::map<std::pair<const ComponentValues*, std::size_t>, ParsedRule> runs_;
    std::vector<const StyleSheet*> importChain_;
    int imports_ = 0;
};

/// Everything that orders two declarations of one property, most significant first.
struct Priority {
    std::uint8_t level = 0;     // user-agent normal, author normal, author important, UA important
    std::uint8_t attached = 0;  // the element's own style attribute
    std::int32_t layer = 0;
    Specificity specificity;
    std::uint32_t order = 0;
    /// Where the declaration's layer stands in the layer order whatever its importance (the
    /// presentational hints first, the style attribute last), for revert-layer. It never decides
    /// between two declarations: `order` differs first.
    std::int32_t layerOrder = 0;
    friend auto operator<=>(const Priority&, const Priority&) = default;

    [[nodiscard]] bool userAgent() const { return level == 0 || level == 3; }
};

struct Candidate {
    const CascadeDeclaration* declaration = nullptr;
    Priority priority;
    ColorOrigin source = ColorOrigin::StyleSheet;
};

/// The declarations that apply to one element, by property.
struct ElementDeclarations {
    std::array<std::vector<Candidate>, kPropertyCount> longhands;
    std::unordered_map<std::string_view, std::vector<Candidate>> custom;

    void Add(const CascadeDeclaration& declaration, const Priority& priority, ColorOrigin source,
             bool visitedColorsOnly) {
        const Candidate candidate{&declaration, priority, source};
        switch (declaration.kind) {
            case DeclarationKind::Longhand:
                if (!visitedColorsOnly || IsVisitedDependent(declaration.property)) {
                    longhands[Index(declaration.property)].push_back(candidate);
                }
                break;
            case DeclarationKind::Background:
                longhands[Index(Property::BackgroundColor)].push_back(candidate);
                if (!visitedColorsOnly) {
                    longhands[Index(Property::BackgroundImage)].push_back(candidate);
                }
                break;
            case DeclarationKind::All:
                for (std::size_t p = 0; p < kPropertyCount; ++p) {
                    if (!visitedColorsOnly || IsVisitedDependent(static_cast<Property>(p))) {
                        longhands[p].push_back(candidate);
                    }
                }
                break;
            case DeclarationKind::Custom:
                if (!visitedColorsOnly) custom[declaration.customName].push_back(candidate);
                break;
        }
    }
};

/// The declaration that wins among `candidates`, after revert and revert-layer have rolled the
/// cascade back; null when none is left (the property takes its default: inherited or initial).
const Candidate* Winner(std::vector<Candidate>& candidates) {
    if (candidates.empty()) return nullptr;
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.priority > b.priority; });
    std::size_t i = 0;
    while (i < candidates.size()) {
        const Candidate& winner = candidates[i];
        const WideKeyword keyword = winner.declaration->keyword;
        if (keyword != WideKeyword::Revert && keyword != WideKeyword::RevertLayer) return &winner;
        if (winner.priority.userAgent()) return nullptr;  // revert in the browser's sheet: unset
        // revert goes back to the browser's declarations; revert-layer to those of the layers
        // before this one in the layer order, important or not (the browser's when there are
        // none). Either kind stands below the winner in priority order.
        std::size_t next = i + 1;
        while (next < candidates.size() && !candidates[next].priority.userAgent() &&
               (keyword == WideKeyword::Revert ||
                candidates[next].priority.layerOrder >= winner.priority.layerOrder)) {
            ++next;
        }
        i = next;
    }
    return nullptr;
}

/// The computed value of a custom property: its tokens, in a sheet or made by substitution.
struct CustomValue {
    std::span<const ComponentValue> values;
    std::shared_ptr<const ComponentValues> storage;  // holds `values` when substitution made them
    std::size_t size = 0;                            // component values, nested ones included
    std::size_t nesting = 0;                         // how deep its blocks and functions nest
};
/// An element's computed custom properties: those it declares, over its parent's. A name found
/// nowhere, or found without a value, has the guaranteed-invalid value. Children share their
/// parent's instead of copying them, so a root with very many properties is held once.
struct CustomMap {
    std::shared_ptr<const CustomMap> parent;
    std::unordered_map<std::string_view, std::optional<CustomValue>> own;

    [[nodiscard]] const CustomValue* Find(std::string_view name) const {
        for (const CustomMap* map = this; map != nullptr; map = map->parent.get()) {
            const auto it = map->own.find(name);
            if (it != map->own.end()) return it->second ? &*it->second : nullptr;
        }
        return nullptr;
    }
};

/// Custom properties of one element and var() substitution in its values, with cycle detection
/// and a bound on the values substitution may produce.
class Substitution {
  public:
    Substitution(ElementDeclarations& declarations, std::shared_ptr<const CustomMap> inherited)
        : inherited_(std::move(inherited)) {
        if (declarations.custom.empty()) {
            computed_ = inherited_;
            return;
        }
        // Resolved in the order the winning declarations appear, so that the result does not
        // depend on the order of a hash table when the bounds cut a long chain.
        std::vector<std::pair<std::uint32_t, std::string_view>> order;
        for (auto& [name, candidates] : declarations.custom) {
            Slot& slot = slots_[name];
            const Candidate* winner = Winner(candidates);
            order.emplace_back(winner ? winner->priority.order : 0, name);
            const WideKeyword keyword = winner ? winner->declaration->keyword : WideKeyword::Unset;
            if (keyword == WideKeyword::Initial) {
                slot.state = State::Done;
            } else if (keyword == WideKeyword::Inherit || keyword == WideKeyword::Unset) {
                slot.state = State::Done;
                if (const CustomValue* value = Inherited(name)) slot.value = *value;
            } else if (!winner->declaration->hasVar) {
                slot.state = State::Done;
                const std::span<const ComponentValue> values = winner->declaration->value;
                slot.value = CustomValue{values, nullptr, DeepSize(values), Nesting(values)};
            } else {
                slot.declared = winner->declaration->value;
            }
        }
        std::sort(order.begin(), order.end());
        auto computed = std::make_shared<CustomMap>();
        computed->parent = inherited_;
        for (const auto& [position, name] : order) {
            const CustomValue* value = Resolve(name);
            computed->own.emplace(name, value ? std::optional<CustomValue>(*value) : std::nullopt);
        }
        computed_ = std::move(computed);
    }

    [[nodiscard]] const std::shared_ptr<const CustomMap>& computed() const { return computed_; }

    /// `value` with every var() replaced, or none when it is invalid at computed-value time.
    std::optional<ComponentValues> Substitute(std::span<const ComponentValue> value) {
        ComponentValues out;
        std::size_t nesting = 0;
        if (!SubstituteInto(value, out, 0, nesting)) return std::nullopt;
        return out;
    }

  private:
    enum class State : std::uint8_t { Pending, InProgress, Done };
    struct Slot {
        State state = State::Pending;
        std::span<const ComponentValue> declared;
        std::size_t depth = 0;
        std::optional<CustomValue> value;
    };

    const CustomValue* Inherited(std::string_view name) const {
        return inherited_ ? inherited_->Find(name) : nullptr;
    }

    /// The computed value of a custom property on this element; null when guaranteed-invalid.
    const CustomValue* Resolve(std::string_view name) {
        const auto it = slots_.find(name);
        if (it == slots_.end()) return Inherited(name);
        Slot& slot = it->second;
        if (slot.state == State::Done) return slot.value ? &*slot.value : nullptr;
        if (slot.state == State::InProgress) {
            cycleFloor_ = std::min(cycleFloor_, slot.depth);
            return nullptr;
        }
        if (depth_ >= kMaxSubstitutionDepth) {
            slot.state = State::Done;
            return nullptr;
        }
        slot.state = State::InProgress;
        slot.depth = depth_++;
        auto out = std::make_shared<ComponentValues>();
        std::size_t nesting = 0;
        const bool valid = SubstituteInto(slot.declared, *out, 0, nesting);
        --depth_;
        slot.state = State::Done;
        if (cycleFloor_ <= slot.depth) {
            // On a cycle: every property of the cycle is invalid, whatever its fallbacks.
            if (cycleFloor_ == slot.depth) cycleFloor_ = kNoCycle;
            return nullptr;
        }
        if (!valid) return nullptr;
        slot.value = CustomValue{*out, out, DeepSize(*out), nesting};
        return &*slot.value;
    }

    bool Count(std::size_t values) {
        produced_ += values;
        return produced_ <= kMaxSubstitutedValues;
    }

    /// Appends `values` with var() replaced to `out`, which sits `level` blocks deep in the
    /// value being made; `nesting` grows to the depth reached.
    bool SubstituteInto(std::span<const ComponentValue> values, ComponentValues& out,
                        std::size_t level, std::size_t& nesting) {
        for (const ComponentValue& value : values) {
            if (IsFunction(value, "var")) {
                const std::optional<VarReference> reference = ParseVarFunction(value);
                if (!reference) return false;
                if (const CustomValue* resolved = Resolve(reference->name)) {
                    if (!Count(resolved->size)) return false;
                    if (level + resolved->nesting > kMaxValueNesting) return false;
                    nesting = std::max(nesting, level + resolved->nesting);
                    out.insert(out.end(), resolved->values.begin(), resolved->values.end());
                } else if (!reference->hasFallback || depth_ >= kMaxSubstitutionDepth) {
                    return false;
                } else {
                    ++depth_;
                    const bool valid = SubstituteInto(reference->fallback, out, level, nesting);
                    --depth_;
                    if (!valid) return false;
                }
            } else if (value.kind != ComponentValue::Kind::Token) {
                if (!Count(1) || level + 1 > kMaxValueNesting || depth_ >= kMaxSubstitutionDepth) {
                    return false;
                }
                nesting = std::max(nesting, level + 1);
                ComponentValue copy{value.kind, value.token, {}};
                ++depth_;
                const bool valid =
                    SubstituteInto(value.children, copy.children, level + 1, nesting);
                --depth_;
                if (!valid) return false;
                out.push_back(std::move(copy));
            } else {
                if (!Count(1)) return false;
                out.push_back(value);
            }
        }
        return true;
    }

    std::shared_ptr<const CustomMap> inherited_;
    std::shared_ptr<const CustomMap> computed_;
    std::unordered_map<std::string_view, Slot> slots_;
    std::size_t depth_ = 0;
    /// The lowest depth of a property in progress that a reference led back to: the properties
    /// in progress from there up are on a cycle.
    static constexpr std::size_t kNoCycle = std::numeric_limits<std::size_t>::max();
    std::size_t cycleFloor_ = kNoCycle;
    std::size_t produced_ = 0;
};

/// What an element's style holds for the reading and for its children.
struct Style {
    ComputedColor color;
    ComputedColor backgroundColor{{0.0, 0.0, 0.0, 0.0}};
    bool hasBackgroundImage = false;
    Display display = Display::Other;
    bool contained = false;
    SchemeList colorScheme;
    bool dark = false;
    std::shared_ptr<const CustomMap> custom;
};

/// A longhand's specified value after the cascade, var() substitution and the CSS-wide keywords.
struct Specified {
    enum class Kind : std::uint8_t { Default, Inherit, Initial, Value };
    Kind kind = Kind::Default;
    const Candidate* from = nullptr;  // null when no declaration applies
    std::span<const ComponentValue> value;
    ComponentValues substituted;                      // storage for `value` after var()
    const ComponentValue* backgroundColor = nullptr;  // from the background shorthand
    bool backgroundImage = false;
};

Specified::Kind KindOf(WideKeyword keyword) {
    switch (keyword) {
        case WideKeyword::Inherit: return Specified::Kind::Inherit;
        case WideKeyword::Initial: return Specified::Kind::Initial;
        case WideKeyword::None: return Specified::Kind::Value;
        default: return Specified::Kind::Default;  // unset, and revert after substitution
    }
}

Specified SpecifiedValue(Property property, std::vector<Candidate>& candidates,
                         Substitution& substitution, bool quirks) {
    Specified specified;
    specified.from = Winner(candidates);
    if (specified.from == nullptr) return specified;
    const CascadeDeclaration& declaration = *specified.from->declaration;
    specified.kind = KindOf(declaration.keyword);
    if (specified.kind != Specified::Kind::Value) return specified;
    specified.value = declaration.value;
    if (declaration.hasVar) {
        std::optional<ComponentValues> substituted = substitution.Substitute(declaration.value);
        if (!substituted) {
            specified.kind = Specified::Kind::Default;  // invalid at computed-value time
            return specified;
        }
        specified.substituted = std::move(*substituted);
        specified.value = specified.substituted;
        specified.kind = KindOf(WideKeywordOf(specified.value));
        if (specified.kind != Specified::Kind::Value) return specified;
        const bool valid = declaration.kind == DeclarationKind::Background
                               ? ParseBackground(specified.value).has_value()
                               : declaration.kind == DeclarationKind::Longhand &&
                                     IsValidLonghand(property, specified.value, quirks);
        if (!valid) {
            specified.kind = Specified::Kind::Default;
            return specified;
        }
    }
    if (declaration.kind == DeclarationKind::Background) {
        const BackgroundValue background = *ParseBackground(specified.value);
        specified.backgroundColor = background.color;
        specified.backgroundImage = background.image;
    }
    return specified;
}

/// Computes styles of the three elements from the walked sheets.
class StyleComputer {
  public:
    StyleComputer(const CascadeInput& input, const std::vector<RuleEntry>& entries,
                  const std::vector<std::int32_t>& ranks,
                  const std::vector<CascadeDeclaration>& htmlStyle,
                  const std::vector<CascadeDeclaration>& bodyStyle, const Element& html,
                  const Element& body)
        : input_(input),
          entries_(entries),
          ranks_(ranks),
          htmlStyle_(htmlStyle),
          bodyStyle_(bodyStyle),
          html_(html),
          body_(body) {
        TextArena arena;
        const ComponentValues meta = ParseComponentValues(input.metaColorScheme, arena);
        pageSchemes_ = ParseColorScheme(meta).value_or(SchemeList{});
    }

    /// The style of `element` (html, body or the link) in `state`; `parent` is null for html.
    Style Compute(const Element& element, const Style* parent, const InteractionState& state) {
        ElementDeclarations declarations = Collect(element, state, false);
        Substitution substitution(declarations, parent ? parent->custom : nullptr);
        Style style;
        style.custom = substitution.computed();
        auto& longhands = declarations.longhands;

        const Specified scheme = SpecifiedValue(
            Property::ColorScheme, longhands[Index(Property::ColorScheme)], substitution, quirks());
        if (scheme.kind == Specified::Kind::Value) {
            style.colorScheme = *ParseColorScheme(scheme.value);
        } else if (scheme.kind != Specified::Kind::Initial && parent != nullptr) {
            style.colorScheme = parent->colorScheme;
        }
        style.dark = IsDarkScheme(style.colorScheme, pageSchemes_);

        style.color =
            ComputeColor(longhands[Index(Property::Color)], substitution, style.dark, parent);
        style.backgroundColor = ComputeBackgroundColor(longhands[Index(Property::BackgroundColor)],
                                                       substitution, style, parent);

        const Specified image =
            SpecifiedValue(Property::BackgroundImage, longhands[Index(Property::BackgroundImage)],
                           substitution, quirks());
        if (image.kind == Specified::Kind::Value) {
            style.hasBackgroundImage = image.from->declaration->kind == DeclarationKind::Background
                                           ? image.backgroundImage
                                           : *ParseBackgroundImage(image.value);
        } else if (image.kind == Specified::Kind::Inherit && parent != nullptr) {
            style.hasBackgroundImage = parent->hasBackgroundImage;
        }

        // A keyword property: its parsed value, or the parent's where it inherits.
        const auto keyword = [&](Property property, auto parse, auto member) {
            const Specified specified =
                SpecifiedValue(property, longhands[Index(property)], substitution, quirks());
            if (specified.kind == Specified::Kind::Value) {
                style.*member = *parse(specified.value);
            } else if (specified.kind == Specified::Kind::Inherit && parent != nullptr) {
                style.*member = parent->*member;
            }
        };
        keyword(Property::Display, ParseDisplay, &Style::display);
        keyword(Property::Contain, ParseContain, &Style::contained);
        return style;
    }

    /// The colour of a visited link: only rules that match the link as visited decide it, and
    /// only its colour properties; everything else (custom properties, colour scheme) comes from
    /// the unvisited style.
    ComputedColor VisitedColor(const Element& link, const Style& parent, const Style& unvisited,
                               const InteractionState& state) {
        ElementDeclarations declarations = Collect(link, state, true);
        Substitution substitution(declarations, unvisited.custom);
        return ComputeColor(declarations.longhands[Index(Property::Color)], substitution,
                            unvisited.dark, &parent, true);
    }

  private:
    [[nodiscard]] bool quirks() const { return input_.quirks; }

    ElementDeclarations Collect(const Element& element, const InteractionState& state,
                                bool visitedColorsOnly) {
        ElementDeclarations declarations;
        const std::int32_t layerCount = static_cast<std::int32_t>(ranks_.size());
        std::uint32_t order = 0;
        for (const RuleEntry& entry : entries_) {
            const std::optional<Specificity> specificity =
                MatchSelectorList(*entry.rule->selectors, element, state, input_.selectors);
            if (!specificity) continue;
            const bool userAgent = entry.origin == CascadeOrigin::UserAgent;
            for (const CascadeDeclaration& declaration : entry.rule->Relevant(quirks())) {
                Priority priority;
                priority.specificity = *specificity;
                priority.order = order++;
                const std::int32_t rank = ranks_[entry.layer];
                // Presentational hints sit in a layer below every author layer.
                priority.layerOrder = entry.source == ColorOrigin::BodyAttribute ? -1 : rank;
                if (userAgent) {
                    priority.level = declaration.important ? 3 : 0;
                } else if (declaration.important) {
                    priority.level = 2;
                    priority.layer = priority.layerOrder < 0 ? -1 : layerCount - 1 - rank;
                } else {
                    priority.level = 1;
                    priority.layer = priority.layerOrder;
                }
                declarations.Add(declaration, priority, entry.source, visitedColorsOnly);
            }
        }
        const std::vector<CascadeDeclaration>* attribute = &element == &html_   ? &htmlStyle_
                                                           : &element == &body_ ? &bodyStyle_
                                                                                : nullptr;
        if (attribute != nullptr) {
            for (const CascadeDeclaration& declaration : *attribute) {
                Priority priority;
                priority.level = declaration.important ? 2 : 1;
                priority.attached = 1;
                priority.order = order++;
                priority.layerOrder = layerCount;
                declarations.Add(declaration, priority, ColorOrigin::StyleSheet, visitedColorsOnly);
            }
        }
        return declarations;
    }

    /// The computed colour; `visited` when computing a visited link's, where -webkit-link stands
    /// for the visited link colour as in the browser's own sheet.
    ComputedColor ComputeColor(std::vector<Candidate>& candidates, Substitution& substitution,
                               bool dark, const Style* parent, bool visited = false) {
        const Rgba canvasText = SystemColor("canvastext", dark).value_or(Rgba{});
        // The root inherits nothing: its colour starts as the scheme's text colour.
        const ComputedColor inherited =
            parent ? parent->color : ComputedColor{canvasText, ColorOrigin::BrowserDefault};
        const Specified specified =
            SpecifiedValue(Property::Color, candidates, substitution, quirks());
        const ColorOrigin source =
            specified.from ? specified.from->source : ColorOrigin::BrowserDefault;
        switch (specified.kind) {
            case Specified::Kind::Default:
                if (specified.from == nullptr) return inherited;
                [[fallthrough]];
            case Specified::Kind::Inherit: return {inherited.value, source};
            case Specified::Kind::Initial: return {canvasText, source};
            case Specified::Kind::Value: break;
        }
        const std::span<const ComponentValue> value = TrimWhitespace(specified.value);
        if (visited && value.size() == 1 && value[0].isIdent("-webkit-link")) {
            return {SystemColor("visitedtext", dark).value_or(inherited.value), source};
        }
        const ColorContext context{
            .dark = dark, .hashlessHex = quirks(), .currentColor = inherited.value};
        return {ParseColor(value, context).value_or(inherited.value), source};
    }

    ComputedColor ComputeBackgroundColor(std::vector<Candidate>& candidates,
                                         Substitution& substitution, const Style& style,
                                         const Style* parent) {
        constexpr Rgba kTransparent{0.0, 0.0, 0.0, 0.0};
        const Specified specified =
            SpecifiedValue(Property::BackgroundColor, candidates, substitution, quirks());
        const ColorOrigin source =
            specified.from ? specified.from->source : ColorOrigin::BrowserDefault;
        if (specified.kind == Specified::Kind::Inherit) {
            return {parent ? parent->backgroundColor.value : kTransparent, source};
        }
        if (specified.kind != Specified::Kind::Value) return {kTransparent, source};
        std::span<const ComponentValue> value = specified.value;
        if (specified.from->declaration->kind == DeclarationKind::Background) {
            if (specified.backgroundColor == nullptr) return {kTransparent, source};
            value = {specified.backgroundColor, 1};
        }
        const ColorContext context{
            .dark = style.dark, .hashlessHex = quirks(), .currentColor = style.color.value};
        return {ParseColor(value, context).value_or(kTransparent), source};
    }

    const CascadeInput& input_;
    const std::vector<RuleEntry>& entries_;
    const std::vector<std::int32_t>& ranks_;
    const std::vector<CascadeDeclaration>& htmlStyle_;
    const std::vector<CascadeDeclaration>& bodyStyle_;
    const Element& html_;
    const Element& body_;
    SchemeList pageSchemes_;
};

std::vector<CascadeDeclaration> ClassifyAll(const std::vector<Declaration>& declarations,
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

/// The browser's link rules again with the colours of BODY's link attributes, or an empty sheet.
StyleSheet LinkAttributeSheet(const CascadeInput& input) {
    std::string css;
    const auto add = [&css](const char* selector, std::optional<std::uint32_t> color) {
        if (!color) return;
        char rule[64];
        std::snprintf(rule, sizeof rule, "%s { color: #%06x }\n", selector,
                      static_cast<unsigned>(*color & 0xFFFFFFu));
        css += rule;
    };
    add("a:link", input.linkAttribute);
    add("a:visited", input.vlinkAttribute);
    add("a:any-link:active", input.alinkAttribute);
    return ParseStyleSheet(std::move(css));
}

const StyleSheet& UserAgentSheet() {
    static const StyleSheet sheet = ParseStyleSheet(std::string(kUserAgentSheet));
    return sheet;
}

ElementColors ColorsOf(const Style& style) {
    return {style.color,   style.backgroundColor, style.hasBackgroundImage,
            style.display, style.contained,       style.dark};
}

}  // namespace

CascadeResult ComputePageColors(const CascadeInput& input, const Element& html, const Element& body,
                                const Element& link) {
    CascadeResult result;
    SheetWalker walker(input, result.notes);
    walker.Walk(UserAgentSheet(), CascadeOrigin::UserAgent, ColorOrigin::BrowserDefault);
    const StyleSheet linkAttributes = LinkAttributeSheet(input);
    walker.Walk(linkAttributes, CascadeOrigin::UserAgent, ColorOrigin::BodyAttribute);
    for (const CascadeSheet& sheet : input.sheets) {
        if (sheet.sheet == nullptr) continue;
        walker.Walk(
            *sheet.sheet, sheet.origin,
            sheet.origin == CascadeOrigin::UserAgent ? ColorOrigin::BrowserDefault : sheet.source);
    }
    const std::vector<std::int32_t> ranks = walker.layers.Ranks();
    const std::vector<CascadeDeclaration> htmlStyle = ClassifyAll(input.htmlStyle, input.quirks);
    const std::vector<CascadeDeclaration> bodyStyle = ClassifyAll(input.bodyStyle, input.quirks);
    StyleComputer computer(input, walker.entries, ranks, htmlStyle, bodyStyle, html, body);

    struct Chain {
        Style html, body, link;
    };
    const auto computeChain = [&](const InteractionState& state) {
        Chain chain;
        chain.html = computer.Compute(html, nullptr, state);
        chain.body = computer.Compute(body, &chain.html, state);
        chain.link = computer.Compute(link, &chain.body, state);
        return chain;
    };

    const Chain normal = computeChain({.link = &link});
    result.html = ColorsOf(normal.html);
    result.body = ColorsOf(normal.body);
    result.link = normal.link.color;

    // The ancestors of a visited link match what they match when it is unvisited.
    const ComputedColor visited =
        computer.VisitedColor(link, normal.body, normal.link, {.link = &link, .visited = true});
    result.visited = {
        {visited.value.red, visited.value.green, visited.value.blue, normal.link.color.value.alpha},
        visited.source};

    const Chain pressed =
        computeChain({.link = &link, .hover = true, .active = true, .focus = true});
    result.active = pressed.link.color;
    return result;
}

}  // namespace colvane::css
