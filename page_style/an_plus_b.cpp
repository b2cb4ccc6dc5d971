// The productions of CSS Syntax Level 3, section 6.2, "The <an+b> type", over tokens.
#include "page_style/an_plus_b.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "page_style/ascii.h"
#include "page_style/component_cursor.h"

namespace colvane::css {
namespace {

std::int32_t ClampToInt(double value) {
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(value, kMin, kMax));
}

/// Whether a number token was written with "+" or "-". The token keeps the number as written in
/// its value where the tokenizer has it; otherwise only a negative number shows its sign.
bool HasSign(const Token& token) {
    if (!token.value.empty()) return token.value.front() == '+' || token.value.front() == '-';
    return std::signbit(token.number);
}

bool IsInteger(const ComponentValue& value) {
    return value.is(TokenType::Number) && value.token.integer;
}

/// The digits after "n-" in "n-5" as a negative B, or none when they are no digits.
std::optional<std::int32_t> DigitsAsNegative(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    double value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return ClampToInt(-value);
}

/// The part after "An": nothing, a signed integer, or "+"/"-" and a signless integer.
std::optional<std::int32_t> ParseBAfterN(ComponentCursor& cursor) {
    cursor.skipWhitespace();
    if (cursor.atEnd()) return 0;
    const ComponentValue& value = cursor.lookAhead();
    if (IsInteger(value)) {
        cursor.advance();
        // "2n 5" lacks the sign that joins B to An; a tokenizer without sign records shows it
        // only for negative numbers, so positive ones are taken as written with "+".
        if (!value.token.value.empty() && !HasSign(value.token)) return std::nullopt;
        return ClampToInt(value.token.number);
    }
    if (value.isDelim('+') || value.isDelim('-')) {
        const bool negative = value.isDelim('-');
        cursor.advance();
        cursor.skipWhitespace();
        const ComponentValue& number = cursor.lookAhead();
        if (!IsInteger(number) || HasSign(number.token)) return std::nullopt;
        cursor.advance();
        return ClampToInt(negative ? -number.token.number : number.token.number);
    }
    return std::nullopt;
}

/// The part after "An-": a signless integer, taken as negative.
std::optional<std::int32_t> ParseSignlessAfterDash(ComponentCursor& cursor) {
    cursor.skipWhitespace();
    const ComponentValue& number = cursor.lookAhead();
    if (!IsInteger(number) || HasSign(number.token)) return std::nullopt;
    cursor.advance();
    return ClampToInt(-number.token.number);
}

/// B from what follows "n" in an identifier or a dimension's unit ("", "-", "-5"), reading on
/// in the cursor where the rest is separate tokens.
std::optional<std::int32_t> ParseBAfterNName(std::string_view rest, ComponentCursor& cursor) {
    if (rest.empty()) return ParseBAfterN(cursor);
    if (rest == "-") return ParseSignlessAfterDash(cursor);
    if (rest.front() == '-') return DigitsAsNegative(rest.substr(1));
    return std::nullopt;
}

bool StartsWithN(std::string_view text) { return !text.empty() && AsciiLower(text.front()) == 'n'; }

}  // namespace

std::optional<AnPlusB> ParseAnPlusB(std::span<const ComponentValue> values) {
    ComponentCursor cursor(TrimWhitespace(values));
    if (cursor.atEnd()) return std::nullopt;
    const ComponentValue& first = cursor.lookAhead();
    AnPlusB result;
    std::optional<std::int32_t> b;
    if (first.isIdent("odd") || first.isIdent("even")) {
        cursor.advance();
        result = {2, first.isIdent("odd") ? 1 : 0};
        b = result.b;
    } else if (IsInteger(first)) {
        cursor.advance();
        b = ClampToInt(first.token.number);
    } else if (first.is(TokenType::Dimension) && first.token.integer &&
               StartsWithN(first.token.unit)) {
        cursor.advance();
        result.a = ClampToInt(first.token.number);
        b = ParseBAfterNName(first.token.unit.substr(1), cursor);
    } else if (first.is(TokenType::Ident) || first.isDelim('+')) {
        std::string_view name;
        if (first.isDelim('+')) {
            // "+n": the "+" must touch the identifier.
            if (!cursor.lookAhead(1).is(TokenType::Ident)) return std::nullopt;
            name = cursor.lookAhead(1).token.value;
            if (!StartsWithN(name)) return std::nullopt;
            cursor.advance(2);
        } else {
            name = first.token.value;
            cursor.advance();
        }
        result.a = 1;
        if (!name.empty() && name.front() == '-') {
            result.a = -1;
            name.remove_prefix(1);
        }
        if (!StartsWithN(name)) return std::nullopt;
        b = ParseBAfterNName(name.substr(1), cursor);
    }
    if (!b) return std::nullopt;
    result.b = *b;
    cursor.skipWhitespace();
    if (!cursor.atEnd()) return std::nullopt;
    return result;
}

bool MatchesAnPlusB(const AnPlusB& anb, std::int64_t index) {
    const std::int64_t offset = index - anb.b;
    if (anb.a == 0) return offset == 0;
    return offset % anb.a == 0 && offset / anb.a >= 0;
}

}  // namespace colvane::css
