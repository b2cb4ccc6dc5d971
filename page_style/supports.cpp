#include "page_style/supports.h"

#include <array>
#include <optional>

#include "page_style/component_cursor.h"

// CSS Conditional Rules, "Feature queries: the @supports rule" (Level 3; selector() from Level 4,
// font-tech() and font-format() from Level 5).
//
// The grammar of @supports, evaluated as it is parsed. Unlike media queries the logic has two
// values: a <general-enclosed> (anything in parentheses or a function that is no condition or
// feature) is false, and `not` of it is true. A condition that does not match the grammar (mixed
// "and" and "or" without parentheses, a missing operand) makes the whole condition false.

namespace colvane::css {
namespace {

/// What font-tech() and font-format() are true for: what the browser's font loader handles.
constexpr std::array<std::string_view, 8> kFontTechnologies{
    "color-colrv0", "color-colrv1", "color-sbix",        "color-cbdt",
    "variations",   "palettes",     "features-opentype", "features-aat"};
constexpr std::array<std::string_view, 5> kFontFormats{"woff2", "woff", "truetype", "opentype",
                                                       "collection"};

template <std::size_t N>
bool OneKeywordOf(std::span<const ComponentValue> arguments,
                  const std::array<std::string_view, N>& keywords) {
    ComponentCursor cursor(arguments);
    const ComponentValue& keyword = cursor.next();
    if (!cursor.atEnd()) return false;
    for (std::string_view k : keywords) {
        if (keyword.isIdent(k)) return true;
    }
    return false;
}

/// A <declaration-value>: an <any-value> without ";" or "!" at its top level.
bool IsDeclarationValue(std::span<const ComponentValue> value) {
    for (const ComponentValue& v : value) {
        if (v.is(TokenType::Semicolon) || v.isDelim('!')) return false;
    }
    return IsAnyValue(value);
}

/// "property: value" with an optional "!important": whether it is supported, or none when the
/// values are no declaration.
std::optional<bool> EvaluateDeclaration(std::span<const ComponentValue> contents,
                                        const SupportsHooks& hooks) {
    ComponentCursor cursor(contents);
    const ComponentValue& name = cursor.next();
    if (!name.is(TokenType::Ident) || !cursor.next().is(TokenType::Colon)) return std::nullopt;
    std::span<const ComponentValue> value = TrimWhitespace(cursor.rest());
    if (!value.empty() && value.back().isIdent("important")) {
        const auto beforeImportant = TrimWhitespace(value.first(value.size() - 1));
        if (!beforeImportant.empty() && beforeImportant.back().isDelim('!')) {
            value = TrimWhitespace(beforeImportant.first(beforeImportant.size() - 1));
        }
    }
    if (!IsDeclarationValue(value)) return std::nullopt;
    if (name.token.value.starts_with("--")) return true;  // a custom property takes any value
    if (value.empty()) return false;
    return !hooks.declaration || hooks.declaration(name.token.value, value);
}

bool EvaluateSelectorFunction(std::span<const ComponentValue> arguments,
                              const SupportsHooks& hooks) {
    arguments = TrimWhitespace(arguments);
    if (arguments.empty()) return false;
    for (const ComponentValue& v : arguments) {
        if (v.is(TokenType::Comma)) return false;  // one complex selector, not a list
    }
    return !hooks.selector || hooks.selector(arguments);
}

std::optional<bool> ParseSupportsCondition(ComponentCursor& cursor, const SupportsHooks& hooks);

/// <supports-in-parens>: none when the next value is no parenthesised block or function.
std::optional<bool> ParseSupportsInParens(ComponentCursor& cursor, const SupportsHooks& hooks) {
    const ComponentValue& v = cursor.next();
    if (v.kind == ComponentValue::Kind::Function) {
        if (v.isFunction("selector")) return EvaluateSelectorFunction(v.children, hooks);
        if (v.isFunction("font-tech")) return OneKeywordOf(v.children, kFontTechnologies);
        if (v.isFunction("font-format")) return OneKeywordOf(v.children, kFontFormats);
        if (!IsAnyValue(v.children)) return std::nullopt;
        return false;  // <general-enclosed>
    }
    if (!v.isBlock(TokenType::LeftParen)) return std::nullopt;
    ComponentCursor inner(v.children);
    if (const auto condition = ParseSupportsCondition(inner, hooks); condition && inner.atEnd()) {
        return condition;
    }
    if (const auto declaration = EvaluateDeclaration(v.children, hooks)) return declaration;
    if (!IsAnyValue(v.children)) return std::nullopt;
    return false;  // <general-enclosed>
}

/// <supports-condition>; the caller checks that nothing follows it.
std::optional<bool> ParseSupportsCondition(ComponentCursor& cursor, const SupportsHooks& hooks) {
    if (cursor.takeIdent("not")) {
        const auto operand = ParseSupportsInParens(cursor, hooks);
        if (!operand) return std::nullopt;
        return !*operand;
    }
    auto result = ParseSupportsInParens(cursor, hooks);
    if (!result) return std::nullopt;
    const bool isAnd = cursor.peekIdent("and");
    if (!isAnd && !cursor.peekIdent("or")) return result;
    const std::string_view keyword = isAnd ? "and" : "or";
    while (cursor.takeIdent(keyword)) {
        // Every operand is evaluated, so that a malformed one makes the whole condition so.
        const auto operand = ParseSupportsInParens(cursor, hooks);
        if (!operand) return std::nullopt;
        result = isAnd ? (*result && *operand) : (*result || *operand);
    }
    return result;
}

std::optional<bool> EvaluateWholeCondition(std::span<const ComponentValue> condition,
                                           const SupportsHooks& hooks) {
    ComponentCursor cursor(condition);
    const auto result = ParseSupportsCondition(cursor, hooks);
    if (!result || !cursor.atEnd()) return std::nullopt;
    return result;
}

}  // namespace

bool MatchSupportsCondition(std::span<const ComponentValue> condition, const SupportsHooks& hooks) {
    return EvaluateWholeCondition(condition, hooks).value_or(false);
}

bool MatchImportSupports(std::span<const ComponentValue> argument, const SupportsHooks& hooks) {
    if (const auto result = EvaluateWholeCondition(argument, hooks)) return *result;
    return EvaluateDeclaration(argument, hooks).value_or(false);
}

}  // namespace colvane::css
