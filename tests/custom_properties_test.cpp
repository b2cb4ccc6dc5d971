#include "page_style/custom_properties.h"
#include "tests/cascade_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace colvane::css {
namespace {

using namespace cascade_fixture;

// Custom properties and var().
INSTANTIATE_TEST_SUITE_P(
    Variables, CascadeTest,
    testing::Values(
        Case{"InheritedVariable",
             {.css = ":root { --c: lime } a { color: var(--c) }"},
             Where::Link,
             "#00ff00"},
        Case{"Fallback", {.css = "a { color: var(--missing, lime) }"}, Where::Link, "#00ff00"},
        Case{"NestedFallback",
             {.css = "a { color: var(--x, var(--y, lime)) }"},
             Where::Link,
             "#00ff00"},
        Case{"VariableInFunction",
             {.css = ":root { --g: 255 } a { color: rgb(0 var(--g) 0) }"},
             Where::Link,
             "#00ff00"},
        Case{"VariableOfVariable",
             {.css = ":root { --a: lime; --b: var(--a) } a { color: var(--b) }"},
             Where::Link,
             "#00ff00"},
        Case{"NamesAreCaseSensitive",
             {.css = ":root { --C: red; --c: lime } a { color: var(--c) }"},
             Where::Link,
             "#00ff00"},
        Case{"MissingWithoutFallbackUnsetsColour",
             {.css = "body { color: #123456 } a { color: var(--missing) }"},
             Where::Link,
             "#123456"},
        Case{"InvalidAfterSubstitutionUnsets",
             {.css = ":root { --c: 12px } body { color: #123456 } a { color: red; color: "
                     "var(--c) }"},
             Where::Link,
             "#123456"},
        Case{"InvalidBackgroundIsTransparent",
             {.css = "body { background-color: red; background-color: var(--no) }"},
             Where::BodyBackground,
             "transparent"},
        Case{"CycleInvalidatesDespiteFallbacks",
             {.css = ":root { --a: var(--b, red); --b: var(--a, red) } a { color: var(--a, "
                     "lime) }"},
             Where::Link,
             "#00ff00"},
        Case{"SelfReference",
             {.css = "a { --a: var(--a); color: var(--a, lime) }"},
             Where::Link,
             "#00ff00"},
        Case{"ReferenceToCycleTakesFallback",
             {.css = "a { --a: var(--b); --b: var(--a); --c: var(--a, lime); color: var(--c) }"},
             Where::Link,
             "#00ff00"},
        Case{"UnusedFallbackMakesNoCycle",
             {.css = "a { --x: lime; --a: var(--x, var(--b)); --b: var(--a); color: var(--b) }"},
             Where::Link,
             "#00ff00"},
        Case{"InitialMakesGuaranteedInvalid",
             {.css = "body { --c: red } a { --c: initial; color: var(--c, lime) }"},
             Where::Link,
             "#00ff00"},
        Case{"EmptyValueSubstitutesNothing",
             {.css = "a { --e:; color: var(--e) lime }"},
             Where::Link,
             "#00ff00"},
        Case{"VariableInShorthand",
             {.css = ":root { --bg: lime url(x.png) } body { background: var(--bg) }"},
             Where::BodyBackground,
             "#00ff00"},
        Case{"VariableInStyleAttribute",
             {.css = ":root { --c: lime }", .bodyStyle = "color: var(--c)"},
             Where::BodyColor,
             "#00ff00"}),
    CaseName);

TEST(CascadeBoundsTest, ExponentialVariablesAreInvalid) {
    // --v30 would hold 10^30 values.
    std::string css = ":root { --v0: lime;";
    for (int i = 1; i <= 30; ++i) {
        const std::string previous = "var(--v" + std::to_string(i - 1) + ")";
        css += " --v" + std::to_string(i) + ":";
        for (int k = 0; k < 10; ++k) css += " " + previous;
        css += ";";
    }
    css += " } a { color: var(--v30, #123456) } body { color: var(--v1, red) }";
    const Cascaded run({.css = css});
    EXPECT_EQ(Describe(run.result.link.value), "#123456");
    // Small values still substitute: lime repeated ten times is no colour, so body inherits.
    EXPECT_EQ(Describe(run.result.body.color.value), "#000000");
}

TEST(CascadeBoundsTest, LongReferenceChainsEnd) {
    // Declared last to first, --v5000 is resolved first and its chain is cut by the bound on
    // recursion; declared first to last, each property finds the previous one resolved.
    std::string backwards = "a { color: var(--v5000, #123456);";
    std::string forwards = "a { color: var(--v5000, #123456); --v0: lime;";
    for (int i = 5000; i >= 1; --i) {
        backwards += " --v" + std::to_string(i) + ": var(--v" + std::to_string(i - 1) + ");";
    }
    for (int i = 1; i <= 5000; ++i) {
        forwards += " --v" + std::to_string(i) + ": var(--v" + std::to_string(i - 1) + ");";
    }
    backwards += " --v0: lime }";
    forwards += " }";
    EXPECT_EQ(Describe(Cascaded({.css = backwards}).result.link.value), "#123456");
    EXPECT_EQ(Describe(Cascaded({.css = forwards}).result.link.value), "#00ff00");
}

TEST(CascadeBoundsTest, DeeplyNestedReferencesEnd) {
    // Each property nests its reference in many parentheses: recursion through values and
    // through references together.
    std::string css = "a { --v0: lime;";
    for (int i = 1; i <= 300; ++i) {
        css += " --v" + std::to_string(i) + ": " + std::string(200, '(') + "var(--v" +
               std::to_string(i - 1) + ")" + std::string(200, ')') + ";";
    }
    css += " color: var(--v300, #123456) }";
    const Cascaded run({.css = css});
    EXPECT_EQ(Describe(run.result.link.value), "#123456");
}

}  // namespace
}  // namespace colvane::css
