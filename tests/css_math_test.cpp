#include "page_style/css_math.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "page_style/ascii.h"

namespace colvane::css {
namespace {

// A channel of a relative colour: every function, numbers, percentages, angles and keywords.
constexpr std::array<MathKeyword, 2> kKeywords{{{"r", 0.5}, {"alpha", 0.25}}};
constexpr MathGrammar kChannel{.percentages = true, .angles = true, .keywords = kKeywords};

std::optional<double> InchesAndPixels(double number, std::string_view unit) {
    if (EqualsIgnoringAsciiCase(unit, "px")) return number;
    if (EqualsIgnoringAsciiCase(unit, "in")) return number * 96.0;
    return std::nullopt;
}

// A media feature's value: calc() and the comparison functions of numbers, lengths and
// resolutions.
constexpr MathGrammar kFeature{
    .functions = MathFunctions::Comparison, .resolutions = true, .lengthInPx = InchesAndPixels};

struct MathCase {
    std::string css;
    const MathGrammar* grammar;
    std::optional<MathValue> expected;
};

void PrintTo(const MathCase& c, std::ostream* out) { *out << '"' << c.css << '"'; }

MathCase Number(std::string css, double value, const MathGrammar& grammar = kChannel) {
    return {std::move(css), &grammar, MathValue{value, MathType::Number}};
}
MathCase Typed(std::string css, double value, MathType type,
               const MathGrammar& grammar = kChannel) {
    return {std::move(css), &grammar, MathValue{value, type}};
}
MathCase Invalid(std::string css, const MathGrammar& grammar = kChannel) {
    return {std::move(css), &grammar, std::nullopt};
}

std::string Nested(int depth, std::string_view core) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "calc(";
    text += core;
    for (int i = 0; i < depth; ++i) text += ")";
    return text;
}

class MathTest : public testing::TestWithParam<MathCase> {};

TEST_P(MathTest, GivesTheValueAndTypeOfTheExpression) {
    const MathCase& c = GetParam();
    TextArena arena;
    const ComponentValues values = ParseComponentValues(c.css, arena);
    ASSERT_EQ(values.size(), 1u) << c.css;
    const std::optional<MathValue> result = EvaluateMathValue(values.front(), *c.grammar);
    ASSERT_EQ(result.has_value(), c.expected.has_value()) << c.css;
    if (result) {
        EXPECT_DOUBLE_EQ(result->value, c.expected->value) << c.css;
        EXPECT_EQ(result->type, c.expected->type) << c.css;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Arithmetic, MathTest,
    testing::Values(Number("calc(1 + 2 * 3)", 7), Number("calc((1 + 2) * 3)", 9),
                    Number("calc(10 - 2 - 3)", 5), Number("calc(12 / 2 / 3)", 2),
                    Number("calc( 2*3 )", 6), Number("calc(1 + (2))", 3), Invalid("calc(1 -2)"),
                    Invalid("calc(1- 2)"), Invalid("calc(1 +)"), Invalid("calc(1 2)"),
                    Invalid("calc()"), Invalid("calc(1, 2)"), Invalid("calc(2 *)"),
                    Invalid("calc([1])"), Number("calc(100 / 0)", HUGE_VAL),
                    Invalid("calc(1px / 0)", kFeature)));

INSTANTIATE_TEST_SUITE_P(
    Types, MathTest,
    testing::Values(Typed("calc(50% * 2)", 100, MathType::Percent),
                    Typed("calc(2 * 50%)", 100, MathType::Percent),
                    Typed("calc(10% - 4%)", 6, MathType::Percent), Invalid("calc(50% * 50%)"),
                    Invalid("calc(1 / 50%)"), Invalid("calc(50% + 1)"),
                    Typed("calc(1turn / 4)", 90, MathType::Angle),
                    Typed("0.5turn", 180, MathType::Angle), Typed("100grad", 90, MathType::Angle),
                    Typed("1rad", 180 / std::numbers::pi, MathType::Angle), Invalid("calc(1px)"),
                    Invalid("calc(1x)"), Invalid("5px"),
                    Typed("calc(1in - 6px)", 90, MathType::Length, kFeature),
                    Typed("calc(2 * 3PX)", 6, MathType::Length, kFeature),
                    Typed("calc(96dpi)", 1, MathType::Resolution, kFeature),
                    Typed("2.54dpcm", 2.54 * 2.54 / 96, MathType::Resolution, kFeature),
                    Typed("2x", 2, MathType::Resolution, kFeature),
                    Invalid("calc(1px + 1x)", kFeature), Invalid("calc(10%)", kFeature),
                    Invalid("calc(10deg)", kFeature), Invalid("10%", kFeature)));

INSTANTIATE_TEST_SUITE_P(
    Functions, MathTest,
    testing::Values(Number("min(3, 1, 2)", 1), Typed("max(1%, 3%)", 3, MathType::Percent),
                    Invalid("min(1, 2%)"), Invalid("min(1, )"), Number("clamp(10, 5, 1)", 10),
                    Number("clamp(1, 5, 10)", 5), Number("clamp(1, 50, 10)", 10),
                    Invalid("clamp(1, 2)"), Number("round(2.5)", 3), Number("round(up, 2.1)", 3),
                    Number("round(down, 7, 2)", 6), Number("round(to-zero, -2.5)", -2),
                    Typed("round(7%, 2%)", 8, MathType::Percent), Invalid("round(7%)"),
                    Invalid("round(up)"), Invalid("round(up, )"), Number("mod(-7, 3)", 2),
                    Number("rem(-7, 3)", -1), Number("hypot(3, 4)", 5), Number("pow(2, 10)", 1024),
                    Number("log(8, 2)", 3), Number("sqrt(16)", 4), Number("exp(0)", 1),
                    Number("sign(-5%)", -1), Typed("abs(-3deg)", 3, MathType::Angle),
                    Number("sin(90deg)", 1), Number("cos(0)", 1), Invalid("sin(50%)"),
                    Typed("atan2(1, 1)", 45, MathType::Angle),
                    Typed("asin(1)", 90, MathType::Angle), Invalid("sqrt(4%)"),
                    Typed("min(1px, 2px)", 1, MathType::Length, kFeature),
                    Typed("clamp(1x, 2dppx, 3x)", 2, MathType::Resolution, kFeature),
                    Invalid("abs(1px)", kFeature), Invalid("foo(1)")));

INSTANTIATE_TEST_SUITE_P(Names, MathTest,
                         testing::Values(Number("calc(r * 2)", 1), Number("calc(ALPHA + r)", 0.75),
                                         Number("r", 0.5), Invalid("pi"), Invalid("g"),
                                         Number("calc(pi)", std::numbers::pi),
                                         Number("calc(e)", std::numbers::e),
                                         Number("calc(-infinity)", -HUGE_VAL),
                                         Number("calc(nan)", 0),
                                         Invalid("calc(pi * 1px)", kFeature), Invalid("calc(x)")));

// Math nests with a bound, each function and each pair of parentheses a level or two.
INSTANTIATE_TEST_SUITE_P(Nesting, MathTest,
                         testing::Values(Number(Nested(16, "1"), 1), Invalid(Nested(17, "1")),
                                         Typed(Nested(16, "1px"), 1, MathType::Length, kFeature),
                                         Invalid(Nested(17, "1px"), kFeature)));

}  // namespace
}  // namespace colvane::css
