#include "page_style/rule_collection.h"
#include "tests/cascade_fixture.h"
#include "tests/page_note_printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace colvane::css {
namespace {

using namespace cascade_fixture;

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

}  // namespace
}  // namespace colvane::css
