#include "page_style/cascade.h"
#include "tests/page_note_printer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace colvane::css {
namespace {

/// html > (head, body > (p, a#l.c href)), wired as the page reading wires it.
struct Tree {
    Element html, head, body, paragraph, link;

    Tree() {
        html.localName = "html";
        head.localName = "head";
        body.localName = "body";
        body.attributes = {{"id", "b"}};
        paragraph.localName = "p";
        link.localName = "a";
        link.attributes = {{"id", "l"}, {"class", "c"}, {"href", "x.html"}};
        link.isLink = true;
        head.parent = body.parent = &html;
        html.children = {&head, &body};
        paragraph.parent = link.parent = &body;
        body.children = {&paragraph, &link};
    }
};

/// A page in pieces: its sheet, the BODY attribute hints, style attributes, imported files.
struct Page {
    std::string css{};
    std::string hints{};  // a first author sheet with source BodyAttribute
    std::string htmlStyle{};
    std::string bodyStyle{};
    std::string meta{};  // <meta name="color-scheme">
    bool quirks = false;
    std::map<std::string, std::string> files{};  // what @import finds
    bool bodyHidden = false;
    std::optional<std::uint32_t> link{}, vlink{}, alink{};  // BODY's attributes
};

/// Parses the page's texts and keeps them alive while the cascade runs over them.
class Cascaded {
  public:
    explicit Cascaded(const Page& page) {
        if (page.bodyHidden) tree_.body.attributes.push_back({"hidden", ""});
        for (const auto& [name, text] : page.files) files_.emplace(name, ParseStyleSheet(text));
        CascadeInput input;
        if (!page.hints.empty()) {
            sheets_.push_back(std::make_unique<StyleSheet>(ParseStyleSheet(page.hints)));
            input.sheets.push_back(
                {sheets_.back().get(), CascadeOrigin::Author, ColorOrigin::BodyAttribute});
        }
        sheets_.push_back(std::make_unique<StyleSheet>(ParseStyleSheet(page.css)));
        input.sheets.push_back({sheets_.back().get()});
        input.htmlStyle = Attribute(page.htmlStyle);
        input.bodyStyle = Attribute(page.bodyStyle);
        input.metaColorScheme = page.meta;
        input.quirks = page.quirks;
        input.linkAttribute = page.link;
        input.vlinkAttribute = page.vlink;
        input.alinkAttribute = page.alink;
        input.resolveImport = [this](std::string_view url, const StyleSheet&) {
            ++imports;
            const auto it = files_.find(std::string(url));
            return it == files_.end() ? nullptr : &it->second;
        };
        result = ComputePageColors(input, tree_.html, tree_.body, tree_.link);
    }

    CascadeResult result;
    int imports = 0;

  private:
    std::vector<Declaration> Attribute(const std::string& text) {
        texts_.push_back(std::make_unique<std::string>(text));
        return ParseDeclarationList(ParseComponentValues(*texts_.back(), arena_));
    }

    Tree tree_;
    std::map<std::string, StyleSheet> files_;
    std::vector<std::unique_ptr<StyleSheet>> sheets_;
    std::vector<std::unique_ptr<std::string>> texts_;
    TextArena arena_;
};

/// "#rrggbb", with " a=0.5" when not opaque, "transparent" when alpha is 0.
std::string Describe(const Rgba& color) {
    if (color.alpha == 0.0) return "transparent";
    char text[32];
    std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(ToHexColor(color)));
    std::string result = text;
    if (color.alpha < 1.0) {
        std::snprintf(text, sizeof text, " a=%.2g", color.alpha);
        result += text;
    }
    return result;
}

enum class Where { HtmlColor, HtmlBackground, BodyColor, BodyBackground, Link, Visited, Active };

ComputedColor Pick(const CascadeResult& result, Where where) {
    switch (where) {
        case Where::HtmlColor: return result.html.color;
        case Where::HtmlBackground: return result.html.backgroundColor;
        case Where::BodyColor: return result.body.color;
        case Where::BodyBackground: return result.body.backgroundColor;
        case Where::Link: return result.link;
        case Where::Visited: return result.visited;
        case Where::Active: return result.active;
    }
    return {};
}

struct Case {
    const char* name;
    Page page;
    Where where;
    const char* expected;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class CascadeTest : public testing::TestWithParam<Case> {};

TEST_P(CascadeTest, GivesTheBrowsersColour) {
    const Case& c = GetParam();
    const Cascaded run(c.page);
    EXPECT_EQ(Describe(Pick(run.result, c.where).value), c.expected) << c.page.css;
}

std::string CaseName(const testing::TestParamInfo<Case>& info) { return info.param.name; }

// Origins, importance, specificity and order.
INSTANTIATE_TEST_SUITE_P(
    OriginsAndOrder, CascadeTest,
    testing::Values(
        Case{"DefaultText", {}, Where::BodyColor, "#000000"},
        Case{"DefaultCanvasIsTransparent", {}, Where::BodyBackground, "transparent"},
        Case{"DefaultLink", {}, Where::Link, "#0000ee"},
        Case{"DefaultVisited", {}, Where::Visited, "#551a8b"},
        Case{"DefaultActive", {}, Where::Active, "#ff0000"},
        Case{"AuthorBeatsBrowser", {.css = "a { color: lime }"}, Where::Link, "#00ff00"},
        Case{"LaterWins", {.css = "a { color: red } a { color: lime }"}, Where::Link, "#00ff00"},
        Case{"LaterDeclarationInRuleWins",
             {.css = "a { color: red; color: lime }"},
             Where::Link,
             "#00ff00"},
        Case{"InvalidDeclarationIsDropped",
             {.css = "a { color: lime } a { color: nonsense }"},
             Where::Link,
             "#00ff00"},
        Case{"IdBeatsClass",
             {.css = "#l { color: lime } a.c { color: red }"},
             Where::Link,
             "#00ff00"},
        Case{"ClassBeatsType",
             {.css = "a.c { color: lime } a { color: red }"},
             Where::Link,
             "#00ff00"},
        Case{"ImportantBeatsSpecificity",
             {.css = "a { color: lime !important } #l { color: red }"},
             Where::Link,
             "#00ff00"},
        Case{"InvalidSelectorDropsRule",
             {.css = "a { color: lime } a:unknown-thing { color: red }"},
             Where::Link,
             "#00ff00"},
        Case{"StyleAttributeBeatsId",
             {.css = "#b { color: red }", .bodyStyle = "color: lime"},
             Where::BodyColor,
             "#00ff00"},
        Case{"ImportantBeatsStyleAttribute",
             {.css = "body { color: lime !important }", .bodyStyle = "color: red"},
             Where::BodyColor,
             "#00ff00"},
        Case{"ImportantStyleAttributeBeatsImportantLayer",
             {.css = "@layer x { body { color: red !important } }",
              .bodyStyle = "color: lime !important"},
             Where::BodyColor,
             "#00ff00"},
        Case{"HtmlStyleAttribute",
             {.htmlStyle = "background-color: lime"},
             Where::HtmlBackground,
             "#00ff00"},
        Case{"HintsApply",
             {.hints = ":where(body) { color: #00ff00 }"},
             Where::BodyColor,
             "#00ff00"},
        Case{"AuthorSheetBeatsHints",
             {.css = "body { color: lime }", .hints = ":where(body) { color: red }"},
             Where::BodyColor,
             "#00ff00"},
        Case{"LayeredAuthorBeatsHints",
             {.css = "@layer x { :where(body) { color: lime } }",
              .hints = ":where(body) { color: red }"},
             Where::BodyColor,
             "#00ff00"}),
    CaseName);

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
        Case{"RevertToBrowser",
             {.css = "a { color: red } a { color: revert }"},
             Where::Link,
             "#0000ee"},
        Case{"RevertVisitedToBrowser",
             {.css = "a { color: red } a { color: revert }"},
             Where::Visited,
             "#551a8b"},
        Case{"RevertSkipsHints",
             {.css = "body { color: revert }", .hints = ":where(body) { color: red }"},
             Where::BodyColor,
             "#000000"},
        Case{"RevertWithoutBrowserValueInherits",
             {.css = "html { color: lime } body { color: red } body { color: revert }"},
             Where::BodyColor,
             "#00ff00"},
        Case{"RevertLayerToPreviousLayer",
             {.css = "@layer a { a { color: lime } } @layer b { a { color: red } a { color: "
                     "revert-layer } }"},
             Where::Link,
             "#00ff00"},
        Case{"RevertLayerFromUnlayered",
             {.css = "@layer a { a { color: lime } } a { color: red; color: revert-layer }"},
             Where::Link,
             "#00ff00"},
        Case{"RevertLayerFromFirstLayerReverts",
             {.css = "@layer a { a { color: revert-layer } }"},
             Where::Link,
             "#0000ee"},
        Case{"RevertLayerFromFirstImportantLayerReverts",
             {.css = "@layer a { a { color: revert-layer !important } } a { color: red "
                     "!important } a { color: red }"},
             Where::Link,
             "#0000ee"},
        Case{"RevertLayerFromImportantGoesToEarlierLayer",
             {.css = "@layer a { a { color: lime } } a { color: revert-layer !important } a { "
                     "color: red }"},
             Where::Link,
             "#00ff00"},
        Case{"RevertLayerReachesHints",
             {.css = "body { color: revert-layer }", .hints = ":where(body) { color: lime }"},
             Where::BodyColor,
             "#00ff00"},
        Case{"RevertLayerFromStyleAttribute",
             {.css = "body { color: lime }", .bodyStyle = "color: revert-layer"},
             Where::BodyColor,
             "#00ff00"},
        Case{"AllUnset", {.css = "body { color: lime } a { all: unset }"}, Where::Link, "#00ff00"},
        Case{"AllRevert", {.css = "a { color: red } a { all: revert }"}, Where::Link, "#0000ee"},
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

// Cascade layers.
INSTANTIATE_TEST_SUITE_P(
    Layers, CascadeTest,
    testing::Values(
        Case{"LaterLayerWins",
             {.css = "@layer a { a { color: red } } @layer b { a { color: lime } }"},
             Where::Link,
             "#00ff00"},
        Case{"StatementDecidesOrder",
             {.css = "@layer b, a; @layer a { a { color: lime } } @layer b { a { color: red } }"},
             Where::Link,
             "#00ff00"},
        Case{"LayerBeatsSpecificity",
             {.css = "@layer a { #l { color: red } } @layer b { a { color: lime } }"},
             Where::Link,
             "#00ff00"},
        Case{"UnlayeredBeatsLayered",
             {.css = "a { color: lime } @layer a { #l { color: red } }"},
             Where::Link,
             "#00ff00"},
        Case{"ReopenedLayerKeepsPlace",
             {.css = "@layer a { } @layer b { a { color: lime } } @layer a { a { color: red } }"},
             Where::Link,
             "#00ff00"},
        Case{"AnonymousLayersInOrder",
             {.css = "@layer { a { color: red } } @layer { a { color: lime } }"},
             Where::Link,
             "#00ff00"},
        Case{"ParentOwnRulesBeatSublayers",
             {.css = "@layer a { a { color: lime } } @layer a.b { a { color: red } }"},
             Where::Link,
             "#00ff00"},
        Case{"NestedBlocks",
             {.css = "@layer a { @layer b { a { color: red } } a { color: lime } }"},
             Where::Link,
             "#00ff00"},
        Case{"DottedStatementOrder",
             {.css = "@layer a.y, a.x; @layer a.x { a { color: lime } } @layer a.y { a { "
                     "color: red } }"},
             Where::Link,
             "#00ff00"},
        Case{"ImportantLayersReversed",
             {.css = "@layer a { a { color: lime !important } } @layer b { a { color: red "
                     "!important } }"},
             Where::Link,
             "#00ff00"},
        Case{"ImportantLayeredBeatsImportantUnlayered",
             {.css = "@layer a { a { color: lime !important } } a { color: red !important }"},
             Where::Link,
             "#00ff00"},
        Case{"InvalidLayerNameIgnored",
             {.css = "@layer a { a { color: lime } } @layer 1x { a { color: red } }"},
             Where::Link,
             "#00ff00"},
        Case{"LayerInFalseMediaNotDeclared",
             {.css = "@media print { @layer b { } } @layer a { a { color: red } } @layer b { a "
                     "{ color: lime } }"},
             Where::Link,
             "#00ff00"}),
    CaseName);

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

// Conditions: @media, @supports, @import.
INSTANTIATE_TEST_SUITE_P(
    Conditions, CascadeTest,
    testing::Values(
        Case{"MediaTrue",
             {.css = "@media (min-width: 1000px) { a { color: lime } }"},
             Where::Link,
             "#00ff00"},
        Case{"MediaFalse", {.css = "@media print { a { color: red } }"}, Where::Link, "#0000ee"},
        Case{"SupportsColour",
             {.css = "@supports (color: lime) { a { color: lime } }"},
             Where::Link,
             "#00ff00"},
        Case{"SupportsBadColour",
             {.css = "@supports (color: nonsense) { a { color: red } }"},
             Where::Link,
             "#0000ee"},
        Case{"SupportsOtherProperty",
             {.css = "@supports (display: grid) { a { color: lime } }"},
             Where::Link,
             "#00ff00"},
        Case{"SupportsBadDisplay",
             {.css = "@supports (display: nonsense) { a { color: red } }"},
             Where::Link,
             "#0000ee"},
        Case{"SupportsCustomProperty",
             {.css = "@supports (--x: y) { a { color: lime } }"},
             Where::Link,
             "#00ff00"},
        Case{"SupportsSelector",
             {.css = "@supports selector(a:visited) { a { color: lime } }"},
             Where::Link,
             "#00ff00"},
        Case{"SupportsBadSelector",
             {.css = "@supports selector(a:nonsense) { a { color: red } }"},
             Where::Link,
             "#0000ee"},
        Case{"Import",
             {.css = "@import 'x.css';", .files = {{"x.css", "a { color: lime }"}}},
             Where::Link,
             "#00ff00"},
        Case{"ImportUrl",
             {.css = "@import url(x.css) screen;", .files = {{"x.css", "a { color: lime }"}}},
             Where::Link,
             "#00ff00"},
        Case{
            "ImportComesFirstInOrder",
            {.css = "@import 'x.css'; a { color: lime }", .files = {{"x.css", "a { color: red }"}}},
            Where::Link,
            "#00ff00"},
        Case{"ImportMediaFalse",
             {.css = "@import 'x.css' print;", .files = {{"x.css", "a { color: red }"}}},
             Where::Link,
             "#0000ee"},
        Case{"ImportAfterRuleIgnored",
             {.css = "a { color: lime } @import 'x.css';",
              .files = {{"x.css", "a { color: red !important }"}}},
             Where::Link,
             "#00ff00"},
        Case{"ImportAfterUnknownAtRuleAndInvalidRule",
             {.css = "@foo bar; a:nonsense { color: red } @import 'x.css';",
              .files = {{"x.css", "a { color: lime }"}}},
             Where::Link,
             "#00ff00"},
        Case{"ImportAfterFontFaceIgnored",
             {.css = "@font-face { font-family: x } @import 'x.css';",
              .files = {{"x.css", "a { color: red }"}}},
             Where::Link,
             "#0000ee"},
        Case{"ImportAfterCharsetAndLayerStatement",
             {.css = "@charset \"utf-8\"; @layer a; @import 'x.css';",
              .files = {{"x.css", "a { color: lime }"}}},
             Where::Link,
             "#00ff00"},
        Case{"ImportIntoLayer",
             {.css = "@import 'x.css' layer(base); a { color: lime }",
              .files = {{"x.css", "#l { color: red }"}}},
             Where::Link,
             "#00ff00"},
        Case{"ImportAnonymousLayerIsFirst",
             {.css = "@import 'x.css' layer; @layer z { a { color: lime } }",
              .files = {{"x.css", "a { color: red }"}}},
             Where::Link,
             "#00ff00"},
        Case{"FailedImportStillDeclaresLayer",
             {.css = "@import 'missing.css' layer(b); @layer a { a { color: lime } } @layer b { "
                     "a { color: red } }"},
             Where::Link,
             "#00ff00"},
        Case{"ImportSupportsDeclaration",
             {.css = "@import 'x.css' supports(display: flex);",
              .files = {{"x.css", "a { color: lime }"}}},
             Where::Link,
             "#00ff00"},
        Case{"ImportSupportsFalse",
             {.css = "@import 'x.css' supports(color: nonsense);",
              .files = {{"x.css", "a { color: red }"}}},
             Where::Link,
             "#0000ee"},
        Case{"NestedImport",
             {.css = "@import 'x.css';",
              .files = {{"x.css", "@import 'y.css';"}, {"y.css", "a { color: lime }"}}},
             Where::Link,
             "#00ff00"},
        Case{"ContainerSkipped",
             {.css = "@container (min-width: 1px) { a { color: red } }"},
             Where::Link,
             "#0000ee"}),
    CaseName);

// Style rules nested in style rules.
INSTANTIATE_TEST_SUITE_P(
    Nesting, CascadeTest,
    testing::Values(
        Case{"NestedVisited",
             {.css = "a { color: red; &:visited { color: lime } }"},
             Where::Visited,
             "#00ff00"},
        Case{"NestedVisitedLeavesLink",
             {.css = "a { color: #123456; &:visited { color: red } }"},
             Where::Link,
             "#123456"},
        Case{"RelativeWithoutAmpersand",
             {.css = "body { a { color: lime } }"},
             Where::Link,
             "#00ff00"},
        Case{"ChildCombinator", {.css = "body { > a { color: lime } }"}, Where::Link, "#00ff00"},
        Case{"AmpersandAfter", {.css = "a { body & { color: lime } }"}, Where::Link, "#00ff00"},
        Case{"ParentListInIs",
             {.css = "p, a { &:hover { color: lime } }"},
             Where::Active,
             "#00ff00"},
        Case{"NonMatchingParent", {.css = "p { a { color: red } }"}, Where::Link, "#0000ee"},
        Case{"NestedMedia",
             {.css = "a { @media (min-width: 1px) { color: lime } }"},
             Where::Link,
             "#00ff00"},
        Case{"NestedFalseMedia",
             {.css = "a { @media print { color: red } }"},
             Where::Link,
             "#0000ee"},
        Case{"NestedLayer",
             {.css = "a { @layer x { color: red } } @layer x { } a:link { color: lime }"},
             Where::Link,
             "#00ff00"},
        Case{"DeclarationsAfterNestedRuleComeLater",
             {.css = "a { & { color: red } color: lime }"},
             Where::Link,
             "#00ff00"},
        Case{"NestedRuleAfterDeclarations",
             {.css = "a { color: red; & { color: lime } }"},
             Where::Link,
             "#00ff00"},
        Case{"DeeperNesting",
             {.css = "html { body { a { &:link { color: lime } } } }"},
             Where::Link,
             "#00ff00"},
        Case{"NestedSpecificityOfIs",
             {.css = "#l { color: lime } body { a { color: red } }"},
             Where::Link,
             "#00ff00"}),
    CaseName);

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

TEST(CascadeSourceTest, TellsWhereEachColourWasSet) {
    const Cascaded run({.css = "a:visited { color: lime }",
                        .hints = ":where(body) { color: #ff0000 }",
                        .htmlStyle = "background-color: blue"});
    EXPECT_EQ(run.result.html.backgroundColor.source, ColorOrigin::StyleSheet);
    EXPECT_EQ(run.result.html.color.source, ColorOrigin::BrowserDefault);
    EXPECT_EQ(run.result.body.color.source, ColorOrigin::BodyAttribute);
    EXPECT_EQ(run.result.body.backgroundColor.source, ColorOrigin::BrowserDefault);
    EXPECT_EQ(run.result.link.source, ColorOrigin::BrowserDefault);
    EXPECT_EQ(run.result.visited.source, ColorOrigin::StyleSheet);
    EXPECT_EQ(run.result.active.source, ColorOrigin::BrowserDefault);
    const Cascaded attributes({.link = 0x010101, .alink = 0x020202});
    EXPECT_EQ(attributes.result.link.source, ColorOrigin::BodyAttribute);
    EXPECT_EQ(attributes.result.visited.source, ColorOrigin::BrowserDefault);
    EXPECT_EQ(attributes.result.active.source, ColorOrigin::BodyAttribute);
}

TEST(CascadeSourceTest, InheritedColourKeepsItsSource) {
    const Cascaded run({.css = "a { color: unset }", .hints = ":where(body) { color: #ff0000 }"});
    EXPECT_EQ(run.result.link.source, ColorOrigin::StyleSheet);
    const Cascaded inherited({.hints = ":where(body) { color: #ff0000 }"});
    EXPECT_EQ(inherited.result.body.color.source, ColorOrigin::BodyAttribute);
}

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

TEST(CascadeElementTest, HiddenBodyIsNotDisplayed) {
    EXPECT_EQ(Cascaded({.bodyHidden = true}).result.body.display, Display::None);
    EXPECT_EQ(Cascaded({.css = "body { display: block }", .bodyHidden = true}).result.body.display,
              Display::Other);
}

TEST(CascadeElementTest, DarkSchemeIsReported) {
    const Cascaded dark({.meta = "only dark"});
    EXPECT_TRUE(dark.result.html.darkScheme);
    EXPECT_TRUE(dark.result.body.darkScheme);
    const Cascaded light({.css = "body { color-scheme: light }", .meta = "dark"});
    EXPECT_TRUE(light.result.html.darkScheme);
    EXPECT_FALSE(light.result.body.darkScheme);
}

TEST(CascadeImportTest, CycleEndsInANote) {
    const Cascaded run(
        {.css = "@import 'x.css'; a { color: lime }",
         .files = {{"x.css", "@import 'y.css'; a { color: red }"}, {"y.css", "@import 'x.css';"}}});
    EXPECT_EQ(Describe(run.result.link.value), "#00ff00");
    EXPECT_EQ(run.result.notes.list(), (std::vector<PageNote>{{NoteKind::ImportCycle, "x.css"}}));
}

TEST(CascadeImportTest, DepthIsBounded) {
    Page page{.css = "@import '0.css';"};
    for (int i = 0; i < 40; ++i) {
        page.files[std::to_string(i) + ".css"] = "@import '" + std::to_string(i + 1) + ".css';";
    }
    const Cascaded run(page);
    EXPECT_EQ(run.imports, 15);  // the page's sheet and 15 imported levels
    ASSERT_EQ(run.result.notes.size(), 1u);
    EXPECT_EQ(run.result.notes.list()[0], (PageNote{NoteKind::ImportTooDeep, "15.css"}));
}

TEST(CascadeImportTest, RepeatedImportsAreBounded) {
    // Each sheet imports the next one twice: 2^12 imports without a bound.
    Page page{.css = "@import '0.css'; @import '0.css';"};
    for (int i = 0; i < 12; ++i) {
        const std::string next = std::to_string(i + 1) + ".css";
        page.files[std::to_string(i) + ".css"] = "@import '" + next + "'; @import '" + next + "';";
    }
    page.files["12.css"] = "a { color: lime }";
    const Cascaded run(page);
    EXPECT_EQ(run.imports, 256);
    EXPECT_EQ(Describe(run.result.link.value), "#00ff00");
    EXPECT_EQ(run.result.notes.list(), (std::vector<PageNote>{{NoteKind::TooManyImports, ""}}));
}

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
