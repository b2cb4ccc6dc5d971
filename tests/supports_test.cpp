#include "page_style/supports.h"

#include <gtest/gtest.h>

#include <string>

namespace colvane::css {
namespace {

// A reader that knows two properties, display (grid, flex, block) and color (red, blue and the
// CSS-wide inherit), and every selector but the pseudo-class :foo. The expected answers are
// Chromium's CSS.supports() for the same conditions.
SupportsHooks FakeReader() {
    SupportsHooks hooks;
    hooks.declaration = [](std::string_view property, std::span<const ComponentValue> value) {
        if (value.size() != 1 || !value[0].is(TokenType::Ident)) return false;
        const std::string_view v = value[0].token.value;
        if (EqualsIgnoringAsciiCase(property, "display")) {
            return EqualsIgnoringAsciiCase(v, "grid") || EqualsIgnoringAsciiCase(v, "flex") ||
                   EqualsIgnoringAsciiCase(v, "block");
        }
        if (EqualsIgnoringAsciiCase(property, "color")) {
            return v == "red" || v == "blue" || v == "inherit";
        }
        return false;
    };
    hooks.selector = [](std::span<const ComponentValue> selector) {
        for (std::size_t i = 0; i + 1 < selector.size(); ++i) {
            if (selector[i].is(TokenType::Colon) && selector[i + 1].isIdent("foo")) return false;
        }
        return true;
    };
    return hooks;
}

bool Supports(std::string_view condition, const SupportsHooks& hooks = FakeReader()) {
    TextArena arena;
    const ComponentValues values = ParseComponentValues(condition, arena);
    return MatchSupportsCondition(values, hooks);
}

struct SupportsCase {
    std::string_view condition;
    bool holds;
};

class SupportsTest : public testing::TestWithParam<SupportsCase> {};

TEST_P(SupportsTest, HoldsAsInTheBrowser) {
    EXPECT_EQ(Supports(GetParam().condition), GetParam().holds) << GetParam().condition;
}

INSTANTIATE_TEST_SUITE_P(Declarations, SupportsTest, testing::Values(
    SupportsCase{"(display: grid)", true},
    SupportsCase{"(display:grid)", true},
    SupportsCase{"( display : grid )", true},
    SupportsCase{"(DISPLAY: GRID)", true},
    SupportsCase{"(display: grid !important)", true},
    SupportsCase{"(display: grid ! IMPORTANT)", true},
    SupportsCase{"(display: grid !important !important)", false},
    SupportsCase{"(display: !important)", false},
    SupportsCase{"(display: grid;)", false},
    SupportsCase{"(display: grid; color: red)", false},
    SupportsCase{"(display: foo)", false},
    SupportsCase{"(display: )", false},
    SupportsCase{"(display)", false},
    SupportsCase{"(foo: bar)", false},
    SupportsCase{"(color: inherit)", true},
    SupportsCase{"(--x: anything)", true},
    SupportsCase{"(--x:)", true},
    SupportsCase{"(--x: {a})", true},
    SupportsCase{"((display: grid))", true},
    SupportsCase{"display: grid", false}));

INSTANTIATE_TEST_SUITE_P(Logic, SupportsTest, testing::Values(
    SupportsCase{"(color: red) and (display: grid)", true},
    SupportsCase{"(color: red) and (display: foo)", false},
    SupportsCase{"(color: red) or (display: foo)", true},
    SupportsCase{"(color: foo) or (display: foo)", false},
    SupportsCase{"(color: red) and (display: grid) and (display: flex)", true},
    SupportsCase{"(display: grid)and (color: red)", true},
    SupportsCase{"(display: grid) AND (color: red)", true},
    SupportsCase{"not (display: foo)", true},
    SupportsCase{"not (display: grid)", false},
    SupportsCase{"NOT (display: foo)", true},
    SupportsCase{"not (not (display: grid))", true},
    SupportsCase{"(((display: grid)) and (color: red))", true},
    SupportsCase{"((display: grid) or (x: y)) and (color: red)", true},
    // A general-enclosed is false, and not of it true.
    SupportsCase{"foo(bar)", false},
    SupportsCase{"not foo(bar)", true},
    SupportsCase{"(foo bar)", false},
    SupportsCase{"not (foo bar)", true},
    SupportsCase{"not (display)", true},
    SupportsCase{"foo(bar) or (display: grid)", true},
    // Malformed: the whole condition is false, even where a part would be true.
    SupportsCase{"(color: red) and (display: grid) or (x: y)", false},
    SupportsCase{"(color: red) or (display: grid) and (x: y)", false},
    SupportsCase{"not not (display: grid)", false},
    SupportsCase{"not (display: foo) and (color: red)", false},
    SupportsCase{"(display: grid) and", false},
    SupportsCase{"(color: red) or", false},
    SupportsCase{"and (display: grid)", false},
    SupportsCase{"(display: grid) and(color: red)", false},
    SupportsCase{"(display: grid) (color: red)", false},
    SupportsCase{"not(display: foo)", false},
    SupportsCase{"", false},
    SupportsCase{"not ([)", false},
    SupportsCase{"(display: grid) or foo(])", false}));

INSTANTIATE_TEST_SUITE_P(Functions, SupportsTest, testing::Values(
    SupportsCase{"selector(a)", true},
    SupportsCase{"selector( a > b )", true},
    SupportsCase{"selector(a, b)", false},
    SupportsCase{"selector()", false},
    SupportsCase{"selector(:foo)", false},
    SupportsCase{"not selector(:foo)", true},
    SupportsCase{"SELECTOR(a)", true},
    SupportsCase{"font-tech(color-COLRv1)", true},
    SupportsCase{"font-tech(color-COLRv0)", true},
    SupportsCase{"font-tech(color-sbix)", true},
    SupportsCase{"font-tech(color-CBDT)", true},
    SupportsCase{"font-tech(variations)", true},
    SupportsCase{"font-tech(palettes)", true},
    SupportsCase{"font-tech(features-opentype)", true},
    SupportsCase{"font-tech(features-aat)", true},
    SupportsCase{"font-tech(color-SVG)", false},
    SupportsCase{"font-tech(incremental)", false},
    SupportsCase{"font-tech(features-graphite)", false},
    SupportsCase{"font-tech(variations palettes)", false},
    SupportsCase{"font-format(woff2)", true},
    SupportsCase{"font-format(woff)", true},
    SupportsCase{"font-format(truetype)", true},
    SupportsCase{"font-format(opentype)", true},
    SupportsCase{"font-format(collection)", true},
    SupportsCase{"font-format(embedded-opentype)", false},
    SupportsCase{"font-format(svg)", false},
    SupportsCase{"not font-format(foo)", true}));

TEST(SupportsTest, HooksThatAreNotSetSupportEverything) {
    const SupportsHooks none;
    EXPECT_TRUE(Supports("(display: foo) and selector(:foo)", none));
    EXPECT_FALSE(Supports("not (display: foo)", none));
    EXPECT_FALSE(Supports("(display: )", none));
    EXPECT_FALSE(Supports("(display: a;b)", none));
    EXPECT_FALSE(Supports("selector(a, b)", none));
}

TEST(SupportsTest, HooksSeeTheValueWithoutImportanceAndWhitespace) {
    SupportsHooks hooks;
    std::string seen;
    hooks.declaration = [&](std::string_view property, std::span<const ComponentValue> value) {
        seen = std::string(property) + "=" + std::to_string(value.size());
        return true;
    };
    EXPECT_TRUE(Supports("( Color :  rgb(1 2 3)  !important )", hooks));
    EXPECT_EQ(seen, "Color=1");
}

struct ImportCase {
    std::string_view argument;
    bool holds;
};

TEST(ImportSupportsTest, TakesAConditionOrABareDeclaration) {
    const ImportCase cases[] = {
        {"display: grid", true},
        {"display: foo", false},
        {" display : grid !important ", true},
        {"--x: 1", true},
        {"(display: grid)", true},
        {"not (display: grid)", false},
        {"(display: grid) and (color: red)", true},
        {"selector(a)", true},
        {"display: grid; color: red", false},
        {"display", false},
        {"", false},
    };
    for (const ImportCase& c : cases) {
        TextArena arena;
        const ComponentValues values = ParseComponentValues(c.argument, arena);
        EXPECT_EQ(MatchImportSupports(values, FakeReader()), c.holds) << c.argument;
    }
}

TEST(SupportsTest, DeepNestingEndsWithoutCrash) {
    std::string condition;
    for (int i = 0; i < 100000; ++i) condition += "not (";
    // Past the nesting bound the innermost parentheses are empty, a general-enclosed; what
    // matters is that the answer comes.
    (void)Supports(condition + "(display: grid)");
}

}  // namespace
}  // namespace colvane::css
