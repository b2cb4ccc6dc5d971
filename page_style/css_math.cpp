// CSS Values and Units Level 4, section 10, "Mathematical Expressions".
#include "page_style/css_math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "page_style/ascii.h"
#include "page_style/component_cursor.h"

namespace colvane::css {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

constexpr std::array<std::string_view, 21> kAllFunctions{
    "abs", "acos", "asin", "atan", "atan2", "calc",  "clamp", "cos", "exp",  "hypot", "log",
    "max", "min",  "mod",  "pow",  "rem",   "round", "sign",  "sin", "sqrt", "tan"};
constexpr std::array<std::string_view, 4> kComparisonFunctions{"calc", "clamp", "max", "min"};

std::optional<double> AngleInDegrees(const Token& token) {
    const std::string_view unit = token.unit;
    if (EqualsIgnoringAsciiCase(unit, "deg")) return token.number;
    if (EqualsIgnoringAsciiCase(unit, "rad")) return token.number * 180.0 / std::numbers::pi;
    if (EqualsIgnoringAsciiCase(unit, "grad")) return token.number * 0.9;
    if (EqualsIgnoringAsciiCase(unit, "turn")) return token.number * 360.0;
    return std::nullopt;
}

std::optional<double> ResolutionInDppx(const Token& token) {
    const std::string_view unit = token.unit;
    if (EqualsIgnoringAsciiCase(unit, "dppx") || EqualsIgnoringAsciiCase(unit, "x")) {
        return token.number;
    }
    if (EqualsIgnoringAsciiCase(unit, "dpi")) return token.number / 96.0;
    if (EqualsIgnoringAsciiCase(unit, "dpcm")) return token.number * 2.54 / 96.0;
    return std::nullopt;
}

class Calculation {
  public:
    explicit Calculation(const MathGrammar& grammar) : grammar_(grammar) {}

    /// A token, keyword or math function as a typed value.
    [[nodiscard]] std::optional<MathValue> Value(const ComponentValue& value, int depth) const {
        if (value.kind == ComponentValue::Kind::Function) {
            if (!IsMathFunction(value)) return std::nullopt;
            return Function(value, depth + 1);
        }
        if (value.kind != ComponentValue::Kind::Token) return std::nullopt;
        const Token& token = value.token;
        switch (token.type) {
            case TokenType::Number: return MathValue{token.number, MathType::Number};
            case TokenType::Percentage:
                if (!grammar_.percentages) return std::nullopt;
                return MathValue{token.number, MathType::Percent};
            case TokenType::Dimension: return Dimension(token);
            case TokenType::Ident: return Keyword(token.value);
            default: return std::nullopt;
        }
    }

  private:
    [[nodiscard]] bool IsMathFunction(const ComponentValue& value) const {
        const auto named = [&](std::string_view name) { return value.isFunction(name); };
        return grammar_.functions == MathFunctions::All
                   ? std::ranges::any_of(kAllFunctions, named)
                   : std::ranges::any_of(kComparisonFunctions, named);
    }

    [[nodiscard]] std::optional<MathValue> Dimension(const Token& token) const {
        if (grammar_.lengthInPx != nullptr) {
            if (const auto px = grammar_.lengthInPx(token.number, token.unit)) {
                return MathValue{*px, MathType::Length};
            }
        }
        if (grammar_.angles) {
            if (const auto degrees = AngleInDegrees(token)) {
                return MathValue{*degrees, MathType::Angle};
            }
        }
        if (grammar_.resolutions) {
            if (const auto dppx = ResolutionInDppx(token)) {
                return MathValue{*dppx, MathType::Resolution};
            }
        }
        return std::nullopt;
    }

    [[nodiscard]] std::optional<MathValue> Keyword(std::string_view name) const {
        for (const MathKeyword& keyword : grammar_.keywords) {
            if (EqualsIgnoringAsciiCase(name, keyword.name)) {
                return MathValue{keyword.value, MathType::Number};
            }
        }
        return std::nullopt;
    }

    /// A keyword or, where every function is taken, one of the constants.
    [[nodiscard]] std::optional<MathValue> Constant(std::string_view name) const {
        if (const auto keyword = Keyword(name)) return keyword;
        if (grammar_.functions != MathFunctions::All) return std::nullopt;
        if (EqualsIgnoringAsciiCase(name, "e")) return MathValue{std::numbers::e};
        if (EqualsIgnoringAsciiCase(name, "pi")) return MathValue{std::numbers::pi};
        if (EqualsIgnoringAsciiCase(name, "infinity")) return MathValue{HUGE_VAL};
        if (EqualsIgnoringAsciiCase(name, "-infinity")) return MathValue{-HUGE_VAL};
        if (EqualsIgnoringAsciiCase(name, "nan")) return MathValue{0.0};  // as a colour takes NaN
        return std::nullopt;
    }

    /// The value of a math function: calc(), min(), round(), sin(), ...
    [[nodiscard]] std::optional<MathValue> Function(const ComponentValue& function,
                                                    int depth) const {
        if (depth > kMaxMathNesting) return std::nullopt;
        const auto is = [&](std::string_view lower) { return function.isFunction(lower); };
        if (is("calc")) {
            ComponentCursor cursor(function.children);
            return Sum(cursor, depth + 1);
        }
        const CommaSeparated list(function.children);
        std::vector<std::span<const ComponentValue>> groups(list.begin(), list.end());
        // round()'s optional first argument is its rounding strategy.
        std::string_view strategy = "nearest";
        if (is("round")) {
            ComponentCursor first(groups.front());
            const ComponentValue& word = first.next();
            if (word.is(TokenType::Ident) && first.atEnd()) {
                for (std::string_view known : {"nearest", "up", "down", "to-zero"}) {
                    if (EqualsIgnoringAsciiCase(word.token.value, known)) strategy = known;
                }
                if (EqualsIgnoringAsciiCase(word.token.value, strategy))
                    groups.erase(groups.begin());
            }
        }
        if (groups.empty()) return std::nullopt;
        std::vector<MathValue> args;
        for (const std::span<const ComponentValue> group : groups) {
            ComponentCursor cursor(group);
            const auto arg = Sum(cursor, depth + 1);
            if (!arg) return std::nullopt;
            args.push_back(*arg);
        }
        const MathType type = args.front().type;
        const bool sameType =
            std::ranges::all_of(args, [&](const MathValue& arg) { return arg.type == type; });
        const auto count = [&](std::size_t low, std::size_t high) {
            return args.size() >= low && args.size() <= high;
        };
        const double a = args.front().value;
        const double b = args.size() > 1 ? args[1].value : 1.0;
        if (is("min") || is("max")) {
            if (!sameType) return std::nullopt;
            const auto less = [](const MathValue& x, const MathValue& y) {
                return x.value < y.value;
            };
            return is("min") ? *std::ranges::min_element(args, less)
                             : *std::ranges::max_element(args, less);
        }
        if (is("clamp")) {  // clamp(min, value, max): the minimum wins over the maximum
            if (!count(3, 3) || !sameType) return std::nullopt;
            return MathValue{std::max(a, std::min(b, args[2].value)), type};
        }
        if (is("hypot")) {
            if (!sameType) return std::nullopt;
            double sum = 0.0;
            for (const MathValue& arg : args) sum += arg.value * arg.value;
            return MathValue{std::sqrt(sum), type};
        }
        if (is("round") || is("mod") || is("rem")) {
            // The step may only be left out for numbers.
            if (!sameType || !count(is("round") && type == MathType::Number ? 1 : 2, 2))
                return std::nullopt;
            if (is("mod")) return MathValue{a - b * std::floor(a / b), type};
            if (is("rem")) return MathValue{std::fmod(a, b), type};
            const double steps = a / b;
            double rounded = std::floor(steps + 0.5);
            if (strategy == "up") rounded = std::ceil(steps);
            if (strategy == "down") rounded = std::floor(steps);
            if (strategy == "to-zero") rounded = std::trunc(steps);
            return MathValue{rounded * b, type};
        }
        if (is("atan2")) {
            if (!count(2, 2) || !sameType) return std::nullopt;
            return MathValue{std::atan2(a, b) / kRadiansPerDegree, MathType::Angle};
        }
        if (is("pow") || is("log")) {
            if (type != MathType::Number || !sameType || !count(is("pow") ? 2 : 1, 2))
                return std::nullopt;
            if (is("pow")) return MathValue{std::pow(a, b)};
            return MathValue{args.size() == 2 ? std::log(a) / std::log(b) : std::log(a)};
        }
        if (!count(1, 1)) return std::nullopt;
        if (is("abs")) return MathValue{std::abs(a), type};
        if (is("sign")) return MathValue{a > 0.0 ? 1.0 : a < 0.0 ? -1.0 : a};
        if (is("sin") || is("cos") || is("tan")) {
            if (type != MathType::Number && type != MathType::Angle) return std::nullopt;
            const double radians = type == MathType::Angle ? a * kRadiansPerDegree : a;
            return MathValue{is("sin")   ? std::sin(radians)
                             : is("cos") ? std::cos(radians)
                                         : std::tan(radians)};
        }
        if (type != MathType::Number) return std::nullopt;
        if (is("sqrt")) return MathValue{std::sqrt(a)};
        if (is("exp")) return MathValue{std::exp(a)};
        const double angle = is("asin") ? std::asin(a) : is("acos") ? std::acos(a) : std::atan(a);
        return MathValue{angle / kRadiansPerDegree, MathType::Angle};
    }

    /// <calc-sum>: products joined by "+" and "-", all of `cursor`.
    [[nodiscard]] std::optional<MathValue> Sum(ComponentCursor& cursor, int depth) const {
        auto result = Product(cursor, depth);
        while (result && !cursor.atEnd()) {
            const bool spaceBefore = cursor.skipWhitespace();
            const bool plus = cursor.lookAhead().isDelim('+');
            if (!plus && !cursor.lookAhead().isDelim('-')) return std::nullopt;
            cursor.advance();
            // "+" and "-" need whitespace on both sides, or they would be part of a number.
            if (!spaceBefore || !cursor.skipWhitespace()) return std::nullopt;
            const auto rhs = Product(cursor, depth);
            if (!rhs || rhs->type != result->type) return std::nullopt;
            result->value += plus ? rhs->value : -rhs->value;
        }
        return result;
    }

    /// <calc-product>: terms joined by "*" and "/".
    [[nodiscard]] std::optional<MathValue> Product(ComponentCursor& cursor, int depth) const {
        auto result = Term(cursor, depth);
        while (result) {
            const bool times = cursor.peek().isDelim('*');
            if (!times && !cursor.peek().isDelim('/')) break;
            cursor.next();
            const auto rhs = Term(cursor, depth);
            if (!rhs) return std::nullopt;
            if (times) {
                if (result->type != MathType::Number && rhs->type != MathType::Number)
                    return std::nullopt;
                result = MathValue{result->value * rhs->value,
                                   result->type == MathType::Number ? rhs->type : result->type};
            } else {
                if (rhs->type != MathType::Number && rhs->type != result->type) return std::nullopt;
                // Before calc() had infinity, a division by zero made it invalid.
                if (rhs->value == 0.0 && grammar_.functions == MathFunctions::Comparison)
                    return std::nullopt;
                // A quotient of two values of one type (1em / 1px) is a number.
                const MathType type =
                    rhs->type == MathType::Number ? result->type : MathType::Number;
                result = MathValue{result->value / rhs->value, type};
            }
        }
        return result;
    }

    /// <calc-value>: a number or dimension, a constant, a math function or a sum in parentheses.
    [[nodiscard]] std::optional<MathValue> Term(ComponentCursor& cursor, int depth) const {
        const ComponentValue& value = cursor.next();
        if (value.kind == ComponentValue::Kind::Block) {
            if (!value.isBlock(TokenType::LeftParen) || depth > kMaxMathNesting)
                return std::nullopt;
            ComponentCursor inner(value.children);
            return Sum(inner, depth + 1);
        }
        if (value.is(TokenType::Ident)) return Constant(value.token.value);
        return Value(value, depth);
    }

    const MathGrammar& grammar_;
};

}  // namespace

std::optional<MathValue> EvaluateMathValue(const ComponentValue& value, const MathGrammar& grammar,
                                           int depth) {
    return Calculation(grammar).Value(value, depth);
}

}  // namespace colvane::css
