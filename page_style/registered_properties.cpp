#include "page_style/registered_properties.h"

#include <algorithm>
#include <array>
#include <utility>

#include "page_style/ascii.h"
#include "page_style/color_values.h"
#include "page_style/component_cursor.h"
#include "page_style/declarations.h"

namespace colvane::css::detail {
namespace {

/// The data type names a syntax string may name (CSS Properties and Values API 1, 5.1 Supported
/// Names).
bool IsSupportedTypeName(std::string_view name) {
    static constexpr std::array<std::string_view, 15> kNames{
        "angle",  "color",  "custom-ident",       "image",          "integer",
        "length", "number", "length-percentage",  "percentage",     "resolution",
        "string", "time",   "transform-function", "transform-list", "url"};
    return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

bool IsNameCodePoint(char c) {
    return IsAsciiAlpha(c) || IsAsciiDigit(c) || c == '-' || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

/// One syntax component: a data type name in "<>" or an ident, with an optional "+" or "#".
bool ConsumeSyntaxComponent(std::string_view& text) {
    bool transformList = false;
    if (text.starts_with('<')) {
        const std::size_t close = text.find('>');
        if (close == std::string_view::npos) return false;
        const std::string_view name = text.substr(1, close - 1);
        if (!IsSupportedTypeName(name)) return false;
        transformList = name == "transform-list";
        text.remove_prefix(close + 1);
    } else {
        std::size_t length = 0;
        while (length < text.size() && IsNameCodePoint(text[length])) ++length;
        const std::string_view ident = text.substr(0, length);
        if (ident.empty() || IsAsciiDigit(ident[0]) || ident.starts_with("--") ||
            (ident[0] == '-' && ident.size() > 1 && IsAsciiDigit(ident[1]))) {
            return false;
        }
        for (std::string_view reserved :
             {"initial", "inherit", "unset", "revert", "revert-layer", "default"}) {
            if (EqualsIgnoringAsciiCase(ident, reserved)) return false;
        }
        text.remove_prefix(length);
    }
    // A pre-multiplied type takes no multiplier.
    if (!transformList && (text.starts_with('+') || text.starts_with('#'))) text.remove_prefix(1);
    return true;
}

/// The syntax a syntax string describes, or none when the string is not a valid syntax
/// (CSS Properties and Values API 1, 5.4.3 Consume a syntax definition).
std::optional<PropertySyntax> ConsumeSyntaxDefinition(std::string_view text) {
    text = TrimAsciiWhitespace(text);
    if (text == "*") return PropertySyntax::Universal;
    if (text == "<color>") return PropertySyntax::Color;
    for (;;) {
        if (!ConsumeSyntaxComponent(text)) return std::nullopt;
        text = TrimAsciiWhitespace(text);
        if (text.empty()) return PropertySyntax::Other;
        if (!text.starts_with('|')) return std::nullopt;
        text = TrimAsciiWhitespace(text.substr(1));
    }
}

}  // namespace

bool MatchesSyntax(PropertySyntax syntax, std::span<const ComponentValue> value) {
    if (syntax != PropertySyntax::Color) return true;
    return ParseColor(value).has_value();
}

// CSS Properties and Values API 1, 3 The @property Rule
std::optional<std::pair<std::string_view, PropertyRegistration>> ParsePropertyRule(
    const Rule& rule) {
    if (!rule.hasBlock) return std::nullopt;
    const std::span<const ComponentValue> prelude = TrimWhitespace(rule.prelude);
    if (prelude.size() != 1 || !prelude[0].is(TokenType::Ident) ||
        !prelude[0].token.value.starts_with("--")) {
        return std::nullopt;
    }
    std::optional<PropertySyntax> syntax;
    std::optional<bool> inherits;
    std::optional<ComponentValues> initialValue;
    // A descriptor that is not valid is dropped; of several, the last valid one counts.
    for (Declaration& descriptor : ParseDeclarationList(rule.block)) {
        if (descriptor.important) continue;
        const std::span<const ComponentValue> value = TrimWhitespace(descriptor.value);
        if (EqualsIgnoringAsciiCase(descriptor.name, "syntax")) {
            if (value.size() != 1 || !value[0].is(TokenType::String)) continue;
            if (const auto parsed = ConsumeSyntaxDefinition(value[0].token.value)) {
                syntax = parsed;
            }
        } else if (EqualsIgnoringAsciiCase(descriptor.name, "inherits")) {
            if (value.size() != 1) continue;
            if (value[0].isIdent("true")) inherits = true;
            if (value[0].isIdent("false")) inherits = false;
        } else if (EqualsIgnoringAsciiCase(descriptor.name, "initial-value")) {
            initialValue = ComponentValues(value.begin(), value.end());
        }
    }
    if (!syntax || !inherits) return std::nullopt;
    PropertyRegistration registration{*syntax, *inherits, std::nullopt};
    if (initialValue) {
        // The initial value must be computationally independent: no var() in it.
        if (FindVar(*initialValue) != VarUse::None) return std::nullopt;
        if (!MatchesSyntax(*syntax, *initialValue)) return std::nullopt;
        registration.initialValue = std::move(initialValue);
    } else if (*syntax != PropertySyntax::Universal) {
        return std::nullopt;
    }
    return std::pair{prelude[0].token.value, std::move(registration)};
}

void PropertyRegistry::Register(const Rule& rule, std::uint32_t layer) {
    auto parsed = ParsePropertyRule(rule);
    if (parsed) byLayer_.insert_or_assign({parsed->first, layer}, std::move(parsed->second));
}

// CSS Cascade 5, 6.4.3: of name-defining rules in several layers, the one in the layer of the
// highest priority wins.
void PropertyRegistry::Settle(std::span<const std::int32_t> layerRanks) {
    registrations_.clear();
    std::unordered_map<std::string_view, std::int32_t> winningRank;
    for (auto& [key, registration] : byLayer_) {
        const auto& [name, layer] = key;
        const std::int32_t rank = layerRanks[layer];
        const auto [it, added] = winningRank.try_emplace(name, rank);
        if (!added && it->second > rank) continue;
        it->second = rank;
        registrations_.insert_or_assign(name, std::move(registration));
    }
    byLayer_.clear();
}

}  // namespace colvane::css::detail
