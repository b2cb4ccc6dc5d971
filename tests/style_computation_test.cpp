#include "page_style/style_computation.h"
#include "tests/cascade_fixture.h"

#include <gtest/gtest.h>

namespace colvane::css {
namespace {

using namespace cascade_fixture;

// Inheritance and the CSS-wide keywords.
INSTANTIATE_TEST_SUITE_P(
    Keywords, CascadeTest,
    testing::Values(
        Case{"ColorInherits", {.css = "html { color: lime }"}, Where::BodyColor, "#00ff00"},
        Case{"LinkKeepsItsOwnColour", {.css = "body { color: red }"}, Where::Link, "#0000ee"},
        Case{"Inherit",
             {.css = "body { color: lime } a { color: inherit }"},
             Where::Link,
             "#00ff00"},
        Case{"UnsetInheritsColour",
             {.css = "body { color: lime } a:link { color: unset }"},
             Where::Link,
             "#00ff00"},
        Case{"InitialColourIsCanvasText",
             {.css = "body { color: red } a { color: initial }"},
             Where::Link,
             "#000000"},
        Case{"BackgroundDoesNotInherit",
             {.css = "html { background-color: red }"},
             Where::BodyBackground,
             "transparent"},
        Case{"BackgroundInheritKeyword",
             {.css = "html { background-color: lime } body { background-color: inherit }"},
             Where::BodyBackground,
             "#00ff00"},
        Case{"UnsetBackgroundIsTransparent",
             {.css = "body { background-color: red } body { background-color: unset }"},
             Where::BodyBackground,
             "transparent"},
        Case{"AllUnset", {.css = "body { color: lime } a { all: unset }"}, Where::Link, "#00ff00"},
        Case{"AllThenLonghand", {.css = "a { all: initial; color: lime }"}, Where::Link, "#00ff00"},
        Case{"AllKeepsCustomProperties",
             {.css = "a { --c: lime; all: initial; color: var(--c) }"},
             Where::Link,
             "#00ff00"},
        Case{"CurrentColorInColorInherits",
             {.css = "body { color: lime } a { color: currentcolor }"},
             Where::Link,
             "#00ff00"},
        Case{"CurrentColorInBackgroundIsOwnColour",
             {.css = "html { color: red } body { color: lime; background-color: currentColor }"},
             Where::BodyBackground,
             "#00ff00"}),
    CaseName);

TEST(CascadeSourceTest, InheritedColourKeepsItsSource) {
    const Cascaded run({.css = "a { color: unset }", .hints = ":where(body) { color: #ff0000 }"});
    EXPECT_EQ(run.result.link.source, ColorOrigin::StyleSheet);
    const Cascaded inherited({.hints = ":where(body) { color: #ff0000 }"});
    EXPECT_EQ(inherited.result.body.color.source, ColorOrigin::BodyAttribute);
}

TEST(CascadeElementTest, DarkSchemeIsReported) {
    const Cascaded dark({.meta = "only dark"});
    EXPECT_TRUE(dark.result.html.darkScheme);
    EXPECT_TRUE(dark.result.body.darkScheme);
    const Cascaded light({.css = "body { color-scheme: light }", .meta = "dark"});
    EXPECT_TRUE(light.result.html.darkScheme);
    EXPECT_FALSE(light.result.body.darkScheme);
}

}  // namespace
}  // namespace colvane::css
