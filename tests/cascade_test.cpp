/*
 * Runs the cascade on small fixture pages and checks the colour it settles on for the link, the
 * visited link, the pressed link and the other places a Case names. GivesTheBrowsersColour is the
 * one body used by every INSTANTIATE_TEST_SUITE_P of CascadeTest, the @scope suites included. Each
 * Cascaded exposes a first result and a second reading, and both must give the expected text and
 * the same notes. Separate tests check the origin recorded for each colour and the display value
 * of a hidden body.
 */
#include "page_style/cascade.h"
#include "tests/cascade_fixture.h"

#include <gtest/gtest.h>

namespace colvane::css {
namespace {

using namespace cascade_fixture;

TEST_P(CascadeTest, GivesTheBrowsersColour) {
    const Case& c = GetParam();
    // Builds the page described by c.page and holds both readings for the checks below.
    const Cascaded run(c.page);
    // Describe turns the picked value into the text the cases use, such as "#0000ee" or "#ff0000
    // a=0.5"; the page's CSS is printed on failure.
    EXPECT_EQ(Describe(Pick(run.result, c.where).value), c.expected) << c.page.css;
    // The second reading must agree as well, so nothing kept from the first reading may change the
    // outcome.
    EXPECT_EQ(Describe(Pick(run.again, c.where).value), c.expected) << "read again";
    // The notes, compared as whole lists, must also be identical between the two readings.
    EXPECT_EQ(run.again.notes.list(), run.result.notes.list());
}

// :visited and the pressed link.
INSTANTIATE_TEST_SUITE_P(
    LinkStates, CascadeTest,
    testing::Values(
        Case{"VisitedRule", {.css = "a:visited { color: lime }"}, Where::Visited, "#00ff00"},
        Case{"VisitedRuleLeavesLink", {.css = "a:visited { color: red }"}, Where::Link, "#0000ee"},
        Case{"VisitedKeepsUnvisitedAlpha",
             {.css = "a { color: rgb(0 0 255 / 0.5) } a:visited { color: rgb(255 0 0) }"},
             Where::Visited,
             "#ff0000 a=0.5"},
        Case{"VisitedCustomPropertyIgnored",
             {.css = "a:visited { --c: red } a { color: var(--c, lime) }"},
             Where::Visited,
             "#00ff00"},
        Case{"LinkOnlyCustomPropertyStillApplies",
             {.css = "a:link { --c: lime } a { color: var(--c, red) }"},
             Where::Visited,
             "#00ff00"},
        Case{"VisitedColourUsesUnvisitedVariables",
             {.css = "a { --c: lime } a:visited { color: var(--c, red) }"},
             Where::Visited,
             "#00ff00"},
        Case{"LinkOnlyColourIgnoredWhenVisited",
             {.css = "a:link { color: red }"},
             Where::Visited,
             "#551a8b"},
        Case{"WebkitLinkIsVisitedColourWhenVisited",
             {.css = "a { color: red } a { color: -webkit-link }"},
             Where::Visited,
             "#551a8b"},
        Case{"WebkitLinkUnvisited",
             {.css = "a { color: red } a { color: -webkit-link }"},
             Where::Link,
             "#0000ee"},
        Case{"AnyLinkAppliesToBoth",
             {.css = "a:any-link { color: lime }"},
             Where::Visited,
             "#00ff00"},
        Case{"HintVlink",
             {.hints = ":where(:visited) { color: #00ff00 } :where(:link) { color: red }"},
             Where::Visited,
             "#00ff00"},
        Case{"ActiveRule", {.css = "a:active { color: lime }"}, Where::Active, "#00ff00"},
        Case{"HoverAppliesWhilePressed",
             {.css = "a:hover { color: lime }"},
             Where::Active,
             "#00ff00"},
        Case{"FocusAppliesWhilePressed",
             {.css = "a:focus { color: lime }"},
             Where::Active,
             "#00ff00"},
        Case{"FocusVisibleDoesNot",
             {.css = "a:focus-visible { color: lime }"},
             Where::Active,
             "#ff0000"},
        Case{"HoverLeavesLink", {.css = "a:hover { color: red }"}, Where::Link, "#0000ee"},
        Case{"AncestorHover", {.css = "body:hover a { color: lime }"}, Where::Active, "#00ff00"},
        Case{"AncestorActiveInherited",
             {.css = "body:active { color: lime } a { color: inherit }"},
             Where::Active,
             "#00ff00"},
        Case{"PressedLinkIsUnvisited",
             {.css = "a:visited:active { color: red }"},
             Where::Active,
             "#ff0000"},
        Case{"LinkAttribute", {.link = 0x00ff00}, Where::Link, "#00ff00"},
        Case{"LinkAttributeLeavesVisited", {.link = 0xff0000}, Where::Visited, "#551a8b"},
        Case{"LinkAttributeLeavesPressed", {.link = 0x0000ff}, Where::Active, "#ff0000"},
        Case{"VlinkAttribute", {.vlink = 0x00ff00}, Where::Visited, "#00ff00"},
        Case{"AlinkAttribute", {.alink = 0x00ff00}, Where::Active, "#00ff00"},
        Case{"AuthorBeatsLinkAttribute",
             {.css = "a { color: #00ff00 }", .link = 0xff0000},
             Where::Link,
             "#00ff00"},
        Case{"RevertFindsLinkAttribute",
             {.css = "a { color: red; color: revert }", .link = 0x00ff00},
             Where::Link,
             "#00ff00"},
        Case{"LinkAttributeInDarkScheme",
             {.meta = "dark", .link = 0x00ff00},
             Where::Link,
             "#00ff00"}),
    CaseName);

// Each colour records where it came from. An author rule gives StyleSheet, a hints rule gives
// BodyAttribute, and a value no rule touched stays BrowserDefault.
TEST(CascadeSourceTest, TellsWhereEachColourWasSet) {
    const Cascaded run({.css = "a:visited { color: lime }",
                        .hints = ":where(body) { color: #ff0000 }",
                        .htmlStyle = "background-color: blue"});
    // The inline htmlStyle on html is reported as StyleSheet, not as an origin of its own.
    EXPECT_EQ(run.result.html.backgroundColor.source, ColorOrigin::StyleSheet);
    EXPECT_EQ(run.result.html.color.source, ColorOrigin::BrowserDefault);
    EXPECT_EQ(run.result.body.color.source, ColorOrigin::BodyAttribute);
    EXPECT_EQ(run.result.body.backgroundColor.source, ColorOrigin::BrowserDefault);
    // Only the visited colour comes from a:visited; the unvisited and pressed link keep the
    // default.
    EXPECT_EQ(run.result.link.source, ColorOrigin::BrowserDefault);
    EXPECT_EQ(run.result.visited.source, ColorOrigin::StyleSheet);
    EXPECT_EQ(run.result.active.source, ColorOrigin::BrowserDefault);
    // With no vlink given, the visited colour stays BrowserDefault while link and alink come from
    // the attributes.
    const Cascaded attributes({.link = 0x010101, .alink = 0x020202});
    EXPECT_EQ(attributes.result.link.source, ColorOrigin::BodyAttribute);
    EXPECT_EQ(attributes.result.visited.source, ColorOrigin::BrowserDefault);
    EXPECT_EQ(attributes.result.active.source, ColorOrigin::BodyAttribute);
}

// bodyHidden alone gives Display::None. An author display: block gives Display::Other, so the
// hidden state loses to author CSS like an ordinary lower rule.
TEST(CascadeElementTest, HiddenBodyIsNotDisplayed) {
    EXPECT_EQ(Cascaded({.bodyHidden = true}).result.body.display, Display::None);
    EXPECT_EQ(Cascaded({.css = "body { display: block }", .bodyHidden = true}).result.body.display,
              Display::Other);
}

}  // namespace
}  // namespace colvane::css
