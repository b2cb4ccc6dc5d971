#include "page_style/declarations.h"
#include "tests/cascade_fixture.h"

#include <gtest/gtest.h>

namespace colvane::css {
namespace {

using namespace cascade_fixture;

// The background shorthand and colour schemes.
INSTANTIATE_TEST_SUITE_P(
    BackgroundAndScheme, CascadeTest,
    testing::Values(
        Case{"ShorthandColour",
             {.css = "body { background: lime }"},
             Where::BodyBackground,
             "#00ff00"},
        Case{"ShorthandWithImage",
             {.css = "body { background: url(x.png) no-repeat 0 0 lime }"},
             Where::BodyBackground,
             "#00ff00"},
        Case{"ShorthandFinalLayerColour",
             {.css = "body { background: url(a.png), linear-gradient(red, blue) lime }"},
             Where::BodyBackground,
             "#00ff00"},
        Case{"ShorthandColourOnlyInFinalLayer",
             {.css = "body { background: lime } body { background: red, url(x.png) }"},
             Where::BodyBackground,
             "#00ff00"},
        Case{"ShorthandNoneResetsColour",
             {.css = "body { background-color: red; background: none }"},
             Where::BodyBackground,
             "transparent"},
        Case{"LonghandAfterShorthand",
             {.css = "body { background: red; background-color: lime }"},
             Where::BodyBackground,
             "#00ff00"},
        Case{"ShorthandTwoRepeatsOfOneAxis",
             {.css = "body { background: lime } body { background: red repeat-x space }"},
             Where::BodyBackground,
             "#00ff00"},
        Case{"ShorthandTwoColours",
             {.css = "body { background: lime } body { background: red red }"},
             Where::BodyBackground,
             "#00ff00"},
        Case{"ShorthandInvalidWord",
             {.css = "body { background: lime } body { background: red bogus }"},
             Where::BodyBackground,
             "#00ff00"},
        Case{"HashlessInQuirks",
             {.css = "body { background-color: 00ff00 }", .quirks = true},
             Where::BodyBackground,
             "#00ff00"},
        Case{"NoHashlessInShorthand",
             {.css = "body { background: 00ff00 }", .quirks = true},
             Where::BodyBackground,
             "transparent"},
        Case{"NoUnitlessLengthInShorthand",
             {.css = "body { background: lime } body { background: red 10 20 }", .quirks = true},
             Where::BodyBackground,
             "#00ff00"},
        Case{"HashlessNotInStandards",
             {.css = "body { background-color: 00ff00 }"},
             Where::BodyBackground,
             "transparent"},
        Case{"DarkOnlyMeta", {.meta = "dark"}, Where::BodyColor, "#ffffff"},
        Case{"DarkOnlyMetaLink", {.meta = "dark"}, Where::Link, "#9e9eff"},
        Case{"DarkOnlyMetaVisited", {.meta = "dark"}, Where::Visited, "#d0adf0"},
        Case{"DarkOnlyMetaActive", {.meta = "dark"}, Where::Active, "#ff9e9e"},
        Case{"LightAndDarkMetaIsLight", {.meta = "dark light"}, Where::BodyColor, "#000000"},
        Case{"DarkProperty", {.css = ":root { color-scheme: only dark }"}, Where::Link, "#9e9eff"},
        Case{"LightDarkProperty",
             {.css = ":root { color-scheme: light dark }"},
             Where::Link,
             "#0000ee"},
        Case{"PropertyOverridesMeta",
             {.css = ":root { color-scheme: light }", .meta = "dark"},
             Where::BodyColor,
             "#000000"},
        Case{"NormalFollowsMeta",
             {.css = ":root { color-scheme: light } a { color-scheme: normal }", .meta = "dark"},
             Where::Link,
             "#9e9eff"},
        Case{"OnlyInsideTheListIsInvalid",
             {.css = ":root { color-scheme: dark } :root { color-scheme: light only dark }"},
             Where::Link,
             "#9e9eff"},
        Case{"SchemeInherits", {.css = "body { color-scheme: dark }"}, Where::Link, "#9e9eff"},
        Case{"SchemeFromVariable",
             {.css = ":root { --s: dark; color-scheme: var(--s) }"},
             Where::Link,
             "#9e9eff"}),
    CaseName);

TEST(CascadeElementTest, DisplayContainImageAndScheme) {
    struct Expect {
        const char* css;
        Display htmlDisplay, bodyDisplay;
        bool htmlContained, bodyContained, htmlImage, bodyImage;
    };
    const Expect cases[] = {
        {"", Display::Other, Display::Other, false, false, false, false},
        {"body { display: none }", Display::Other, Display::None, false, false, false, false},
        {"html { display: contents }", Display::Contents, Display::Other, false, false, false,
         false},
        {"body { display: none; display: flex }", Display::Other, Display::Other, false, false,
         false, false},
        {"body { display: none; display: bogus }", Display::Other, Display::None, false, false,
         false, false},
        {"html { contain: paint }", Display::Other, Display::Other, true, false, false, false},
        {"body { contain: strict }", Display::Other, Display::Other, false, true, false, false},
        {"body { contain: content }", Display::Other, Display::Other, false, true, false, false},
        {"body { contain: size style }", Display::Other, Display::Other, false, false, false,
         false},
        {"body { contain: style layout }", Display::Other, Display::Other, false, true, false,
         false},
        {"html { background-image: url(x.png) }", Display::Other, Display::Other, false, false,
         true, false},
        {"body { background: linear-gradient(red, blue) }", Display::Other, Display::Other, false,
         false, false, true},
        {"body { background-image: none, none }", Display::Other, Display::Other, false, false,
         false, false},
        {"html { background-image: url(x.png); background-image: element(#x) }", Display::Other,
         Display::Other, false, false, true, false},
        {"body { background-image: -moz-linear-gradient(red, blue) }", Display::Other,
         Display::Other, false, false, false, false},
        {"body { display: none; display: -webkit-flex }", Display::Other, Display::Other, false,
         false, false, false},
        {"body { background: url(x.png) red; background-image: none }", Display::Other,
         Display::Other, false, false, false, false},
    };
    for (const Expect& e : cases) {
        const Cascaded run({.css = e.css});
        EXPECT_EQ(run.result.html.display, e.htmlDisplay) << e.css;
        EXPECT_EQ(run.result.body.display, e.bodyDisplay) << e.css;
        EXPECT_EQ(run.result.html.contained, e.htmlContained) << e.css;
        EXPECT_EQ(run.result.body.contained, e.bodyContained) << e.css;
        EXPECT_EQ(run.result.html.hasBackgroundImage, e.htmlImage) << e.css;
        EXPECT_EQ(run.result.body.hasBackgroundImage, e.bodyImage) << e.css;
    }
}

}  // namespace
}  // namespace colvane::css
