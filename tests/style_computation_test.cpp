#include "page_style/style_computation.h"
#include "tests/cascade_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

/// "color on background", then what else the style holds: " image", " none", " contained",
/// " dark".
std::string Described(const detail::Style& style) {
    std::string text = Describe(style.color.value) + " on " + Describe(style.backgroundColor.value);
    if (style.hasBackgroundImage) text += " image";
    if (style.display == Display::None) text += " none";
    if (style.contained) text += " contained";
    if (style.dark) text += " dark";
    return text;
}

TEST(StyleComputerTest, ComputesFromAnyParentStyle) {
    // The parent: #123456 from a hint on lime with an image, not displayed, contained, dark only,
    // with --p: lime.
    TextArena arena;
    const ComponentValues lime = ParseComponentValues("lime", arena);
    auto custom = std::make_shared<detail::CustomMap>();
    custom->own.emplace("--p", detail::CustomValue{lime, nullptr, 1, 0});
    detail::Style parent;
    parent.color = {{0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0}, ColorOrigin::BodyAttribute};
    parent.backgroundColor = {{0.0, 1.0, 0.0}, ColorOrigin::StyleSheet};
    parent.hasBackgroundImage = true;
    parent.display = Display::None;
    parent.contained = true;
    parent.colorScheme = {.normal = false, .dark = true};
    parent.dark = true;
    parent.custom = custom;

    struct Expect {
        const char* css;
        const char* expected;
    };
    const Expect cases[] = {
        {"", "#123456 on transparent dark"},
        {"p { color: initial }", "#ffffff on transparent dark"},
        {"p { color: LinkText }", "#9e9eff on transparent dark"},
        {"p { color: var(--p) }", "#00ff00 on transparent dark"},
        {"p { background-color: inherit; background-image: inherit }",
         "#123456 on #00ff00 image dark"},
        {"p { display: inherit; contain: inherit }", "#123456 on transparent none contained dark"},
        {"p { color: lime; background: currentcolor }", "#00ff00 on #00ff00 dark"},
        {"p { color-scheme: initial }", "#123456 on transparent"},
        {"p { color-scheme: light dark; color: CanvasText }", "#000000 on transparent"},
    };
    const Tree tree;
    for (const Expect& e : cases) {
        const StyleSheet sheet = ParseStyleSheet(e.css);
        CascadeInput input;
        input.sheets.push_back({&sheet, CascadeOrigin::Author, ColorOrigin::StyleSheet, {}});
        PageNotes notes;
        const detail::RuleCollection rules(input, notes);
        detail::StyleComputer computer(input, rules);
        EXPECT_EQ(Described(computer.Compute(tree.paragraph, nullptr, &parent, {})), e.expected)
            << e.css;
    }
}

}  // namespace
}  // namespace colvane::css
