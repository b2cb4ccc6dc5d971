/*
 * Checks how author sheets are gathered into the cascade. The CascadeTest suites read one
 * element's colour for cascade layers, @media, @supports and @import conditions, nested style
 * rules, and rules found through the bucket of their rightmost compound; #0000ee is what the link
 * shows when no author colour reaches it. Plain tests cover import cycles, the depth and count
 * bounds and the notes they leave, and a new sheet built at a freed sheet's address. LayerOrder
 * drives detail::LayerTree alone to check layer ranks, and Collected builds a
 * detail::RuleCollection to print its author rules with their ranks.
 */
#include "page_style/rule_collection.h"
#include "tests/cascade_fixture.h"
#include "tests/page_note_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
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
        Case{"LayerNameWithSpaceIgnored",
             {.css = "@layer a { a { color: lime } } @layer b .c { a { color: red } }"},
             Where::Link,
             "#00ff00"},
        Case{"LayerNameWithTrailingDotIgnored",
             {.css = "@layer a { a { color: lime } } @layer b. { a { color: red } }"},
             Where::Link,
             "#00ff00"},
        Case{"StatementWithEmptyNameDeclaresNothing",
             {.css = "@layer b, , a; @layer a { a { color: lime } } @layer b { a { color: red } }"},
             Where::Link,
             "#ff0000"},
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
        Case{"ImportUrlFunctionWithEverything",
             {.css = "@import url( 'x.css' ) layer(a.b) supports(display: flex) screen;",
              .files = {{"x.css", "a { color: lime }"}}},
             Where::Link,
             "#00ff00"},
        Case{"ImportUrlFunctionWithTwoStrings",
             {.css = "@import url('x.css' 'y.css');", .files = {{"x.css", "a { color: red }"}}},
             Where::Link,
             "#0000ee"},
        Case{"ImportLayerAfterMediaIgnored",
             {.css = "@import 'x.css' screen layer(a);", .files = {{"x.css", "a { color: red }"}}},
             Where::Link,
             "#0000ee"},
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
             "#00ff00"},
        // An empty item makes a nested selector list invalid, and the nested rule is dropped;
        // the parent's own declarations stay.
        Case{"EmptyItemDropsNestedRule",
             {.css = "body { color: lime; .x, , p { color: red } }"},
             Where::BodyColor,
             "#00ff00"},
        Case{"TrailingCommaDropsNestedRule",
             {.css = "body { color: lime; .x, { color: red } }"},
             Where::BodyColor,
             "#00ff00"},
        Case{"LeadingCommaDropsNestedRule",
             {.css = "body { color: lime; , & { color: red } }"},
             Where::BodyColor,
             "#00ff00"},
        Case{"EmptyItemInNestedIsIsDropped",
             {.css = "body { color: red; &:is(.x, , *) { color: lime } }"},
             Where::BodyColor,
             "#00ff00"},
        Case{"EmptyItemAtTopLevelDropsRule",
             {.css = "body { color: lime } body, , p { color: red }"},
             Where::BodyColor,
             "#00ff00"},
        Case{"EmptyItemInTopLevelIsIsDropped",
             {.css = "body { color: red } :is(p, , body) { color: lime }"},
             Where::BodyColor,
             "#00ff00"}),
    CaseName);

// The page imports x.css, x.css imports y.css, and y.css imports x.css again; that last import
// closes the loop and ends in a note instead of another descent.
TEST(CascadeImportTest, CycleEndsInANote) {
    const Cascaded run(
        {.css = "@import 'x.css'; a { color: lime }",
         .files = {{"x.css", "@import 'y.css'; a { color: red }"}, {"y.css", "@import 'x.css';"}}});
    // Imported rules come before the importing sheet's own rules, so the page's lime rule follows
    // x.css's red one and wins.
    EXPECT_EQ(Describe(run.result.link.value), "#00ff00");
    // The whole run leaves exactly one note, the cycle, carrying the url x.css.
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
    // Traced: the page's import of 0.css is level 1 and 14.css is level 15; its import of 15.css
    // would be level 16, so 15.css is the url refused and named in the single ImportTooDeep note,
    // and 0.css through 14.css are the 15 counted imports.
    EXPECT_EQ(run.result.notes.list()[0], (PageNote{NoteKind::ImportTooDeep, "15.css"}));
}

// Counting every level, a full walk would load 2 + 4 + … + 8192 = 16382 sheets. The chain is only
// 13 levels deep, under the 15-level bound that DepthIsBounded shows, so only the count bound can
// stop it.
TEST(CascadeImportTest, RepeatedImportsAreBounded) {
    // Each sheet imports the next one twice: 2^12 imports without a bound.
    Page page{.css = "@import '0.css'; @import '0.css';"};
    for (int i = 0; i < 12; ++i) {
        const std::string next = std::to_string(i + 1) + ".css";
        page.files[std::to_string(i) + ".css"] = "@import '" + next + "'; @import '" + next + "';";
    }
    page.files["12.css"] = "a { color: lime }";
    const Cascaded run(page);
    // The walk stops at 256 imports, far fewer than the 16382 a full walk would make.
    EXPECT_EQ(run.imports, 256);
    // Lime still shows, so 12.css, thirteen imports below the page, was reached before the count
    // ran out.
    EXPECT_EQ(Describe(run.result.link.value), "#00ff00");
    // A single TooManyImports note with an empty url, however many imports past the limit were
    // dropped.
    EXPECT_EQ(run.result.notes.list(), (std::vector<PageNote>{{NoteKind::TooManyImports, ""}}));
}

// Rules by the bucket of their rightmost compound, matched in the second reading (CascadeTest
// reads every page twice).
INSTANTIATE_TEST_SUITE_P(
    Buckets, CascadeTest,
    testing::Values(
        Case{"ById", {.css = "#l { color: lime }"}, Where::Link, "#00ff00"},
        Case{"ByClass", {.css = ".c { color: lime }"}, Where::Link, "#00ff00"},
        Case{"ByNameInAnyCase", {.css = "A { color: lime }"}, Where::Link, "#00ff00"},
        Case{"ByAttributeName", {.css = "[HREF] { color: lime }"}, Where::Link, "#00ff00"},
        Case{"ByAttributeValue", {.css = "[class=c] { color: lime }"}, Where::Link, "#00ff00"},
        Case{"UniversalWithPseudoClass",
             {.css = ":is(a, p):any-link { color: lime }"},
             Where::Link,
             "#00ff00"},
        Case{"IdBeforeClass", {.css = "body .x#l, .c { color: lime }"}, Where::Link, "#00ff00"},
        Case{"IdCaseInStandardsMode", {.css = "#B { color: lime }"}, Where::BodyColor, "#000000"},
        Case{"IdCaseInQuirksMode",
             {.css = "#B { color: lime }", .quirks = true},
             Where::BodyColor,
             "#00ff00"},
        Case{"ClassCaseInQuirksMode",
             {.css = ".C { color: lime }", .quirks = true},
             Where::Link,
             "#00ff00"},
        Case{"OtherBucketsStayApart",
             {.css = "#c, .l, p, [id=c] { color: red }"},
             Where::Link,
             "#0000ee"}),
    CaseName);

// Builds one sheet, cascades it twice, then destroys it and builds the second sheet inside the
// same std::optional, so the two StyleSheet objects share one address.
TEST(RuleCollectionReuseTest, SheetInTheSameStorageIsWalkedAnew) {
    // A thread takes the earlier walk of the same sheets; a sheet made where a freed one stood
    // has the same address but other rules.
    std::optional<StyleSheet> sheet;
    for (const auto& [css, expected] : {std::pair{"body{color:#111111}", "#111111"},
                                        std::pair{"body{color:#222222}", "#222222"}}) {
        // The optional holds its value in place, so after the reset the next sheet is parsed into
        // the very storage the first one used and &*sheet is the same both times round.
        sheet.reset();
        sheet.emplace(ParseStyleSheet(css));
        CascadeInput input;
        // One author sheet with colour origin StyleSheet and the name a.css; no resolveImport is
        // set, as the sheet has no @import.
        input.sheets = {{&*sheet, CascadeOrigin::Author, ColorOrigin::StyleSheet, "a.css"}};
        Tree tree;
        // Each sheet is read twice so that the second reading, the one that can take an earlier
        // walk, is checked too; with the second sheet it must give #222222, not the first sheet's
        // #111111.
        for (int reading = 0; reading < 2; ++reading) {
            const CascadeResult result = ComputePageColors(input, tree.html, tree.body, tree.link);
            // The reading index labels a failure.
            EXPECT_EQ(Describe(result.body.color.value), expected) << reading;
        }
    }
}

/// Declares the layers in `declared` in that order, each from the root: "a.b" is b in a, "*" a new
/// anonymous layer. Gives them in the layer order: "*1" is the first anonymous one, "-" the
/// unlayered rules.
std::string LayerOrder(const std::string& declared) {
    // std::set nodes do not move, so each string stays put for the tree's life, and inserting a
    // name a second time gives back the first copy.
    std::set<std::string, std::less<>> spellings;  // the tree keeps views of the names
    detail::LayerTree tree;
    // Indexed by layer id: index 0 starts as "-", the name printed for the unlayered rules, and
    // each declared layer writes its dotted path at its own id.
    std::vector<std::string> names{"-"};
    // Shared by the whole string, so anonymous layers are numbered *1, *2 in the order declared,
    // at any depth.
    int anonymous = 0;
    std::istringstream words(declared);
    for (std::string word; words >> word;) {
        // Each word starts again from the root, so "a.x" and "b.x" declare two different x layers.
        std::uint32_t layer = detail::LayerTree::kRoot;
        std::string path;
        std::istringstream parts(word);
        // Splits the word at dots and declares each part inside the layer before it: "a.b.c"
        // declares a, then b in a, then c in a.b, and each step records its own path.
        for (std::string part; std::getline(parts, part, '.');) {
            if (!path.empty()) path += '.';
            if (part == "*") {
                // The "* a *" case expects two separate layers, so each call makes a new one.
                layer = tree.Anonymous(layer);
                path += "*" + std::to_string(++anonymous);
            } else {
                // The "b a b" case expects naming an existing layer under the same parent to give
                // back that layer, which keeps b in its first place.
                layer = tree.Named(layer, *spellings.insert(part).first);
                path += part;
            }
            // The vector grows to cover the new id; std::max keeps it from shrinking when an
            // older, lower id comes back.
            names.resize(std::max<std::size_t>(names.size(), layer + 1));
            names[layer] = path;
        }
    }
    // ranks[i] is the rank of layer id i, paired below with names[i].
    const std::vector<std::int32_t> ranks = tree.Ranks();
    // Keyed by rank, so walking the map lists layers from the lowest rank up; a repeated rank
    // would keep only the later name.
    std::map<std::int32_t, std::string> ordered;
    for (std::size_t i = 0; i < ranks.size(); ++i) ordered[ranks[i]] = names[i];
    std::string order;
    // Joins with single spaces; an empty string declares nothing and gives "-" alone.
    for (const auto& [rank, name] : ordered) order += (order.empty() ? "" : " ") + name;
    return order;
}

TEST(LayerTreeTest, OrdersLayersAsFirstDeclared) {
    struct Expect {
        const char* declared;
        const char* order;
    };
    // Sublayers rank before their parent's own rules, after any layer declared before the parent,
    // and in the order first declared, not by name: in "a.x b.x a.a", a.a comes after a.x though
    // it sorts first, and b with its sublayers follows all of a. "a a.* a.x" gives a.*1 because
    // the anonymous count is shared.
    const Expect cases[] = {
        {"", "-"},
        {"a b", "a b -"},
        {"b a b", "b a -"},
        {"a a.x b", "a.x a b -"},
        {"a.y a.x", "a.y a.x a -"},
        {"a b a.z b.y a.w", "a.z a.w a b.y b -"},
        {"a.b.c", "a.b.c a.b a -"},
        {"a.x b.x a.a", "a.x a.a a b.x b -"},
        {"* a *", "*1 a *2 -"},
        {"a a.* a.x", "a.*1 a.x a -"},
    };
    // The declared string labels a failure.
    for (const Expect& e : cases) EXPECT_EQ(LayerOrder(e.declared), e.order) << e.declared;
}

/// The page's sheet with the files its @import finds, and the rules collected from them.
class Collected {
  public:
    // Parses the files first; map nodes stay put, so the addresses resolveImport hands out stay
    // valid as long as this object.
    Collected(const std::string& css, const std::map<std::string, std::string>& files) {
        for (const auto& [name, text] : files) files_.emplace(name, ParseStyleSheet(text));
        sheet_ = ParseStyleSheet(css);
        // The sheet entry and the import callback point into this object, so a Collected must stay
        // where it was built, as the temporary in ListsTheRulesInCascadeOrder does.
        input_.sheets.push_back({&sheet_, CascadeOrigin::Author, ColorOrigin::StyleSheet, {}});
        // Looks the url up by its exact text and ignores the importing sheet; a url missing from
        // files gives nullptr, a failed import.
        input_.resolveImport = [this](std::string_view url, const StyleSheet&) {
            const auto it = files_.find(std::string(url));
            return it == files_.end() ? nullptr : &it->second;
        };
        // Built last, once input_ is complete and notes_ exists, since the collection is made from
        // both.
        rules_ = std::make_unique<detail::RuleCollection>(input_, notes_);
    }

    /// The author's rules in cascade order, each as the custom properties it sets and its
    /// layer's rank: "--a --b@0".
    [[nodiscard]] std::string AuthorRules() const {
        std::string text;
        for (const detail::RuleEntry& entry : rules_->rules()) {
            // Skips rules of any other origin; rules from imported sheets still print, as
            // ImportInPlaceAndLayer shows.
            if (entry.origin != CascadeOrigin::Author) continue;
            if (!text.empty()) text += ' ';
            const std::vector<detail::CascadeDeclaration>& declarations =
                entry.rule->Relevant(false);
            for (const detail::CascadeDeclaration& declaration : declarations) {
                // Compares addresses, not names, so a space goes between every pair of
                // declarations, even two with the same name, and none before the first.
                if (&declaration != &declarations.front()) text += ' ';
                text += declaration.customName;
            }
            // The rank follows the rule's last declaration: a rule setting --b and --c at rank 0
            // prints "--b --c@0". layerRanks is indexed by the entry's layer id.
            text += '@' + std::to_string(rules_->layerRanks()[entry.layer]);
        }
        return text;
    }

  private:
    // Imported sheets keyed by the url they are found under.
    std::map<std::string, StyleSheet> files_;
    StyleSheet sheet_;
    CascadeInput input_;
    // Handed to the collection for the notes it leaves; not read here.
    PageNotes notes_;
    // Declared last, so it is destroyed first, before the sheets, input and notes it was made
    // from.
    std::unique_ptr<detail::RuleCollection> rules_;
};

// One row of the Rules suite: name is the test name and printed value, css the page's sheet, files
// the sheets its @import can find, expected what AuthorRules must give.
struct CollectionCase {
    const char* name;
    std::string css;
    std::map<std::string, std::string> files;
    const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a case as its name alone.
void PrintTo(const CollectionCase& c, std::ostream* out) { *out << c.name; }

class RuleCollectionTest : public testing::TestWithParam<CollectionCase> {};

// A fresh Collected per case; the css string labels a failure.
TEST_P(RuleCollectionTest, ListsTheRulesInCascadeOrder) {
    const CollectionCase& c = GetParam();
    EXPECT_EQ(Collected(c.css, c.files).AuthorRules(), c.expected) << c.css;
}

// Traced: in LayersRanked, "@layer b, a" gives b rank 0, a rank 1 and the unlayered rules rank 2,
// while the list keeps source order, hence --a@1 --b@0 --c@2. In ImportInPlaceAndLayer, x.css's
// rule comes first, in layer x at rank 0, ahead of the page's unlayered --p at rank 1.
// Declarations after a nested rule form their own entry, and in NestedLayerBlock --a sits in layer
// l at rank 0 while --b stays unlayered at rank 1.
INSTANTIATE_TEST_SUITE_P(
    Rules, RuleCollectionTest,
    testing::Values(
        CollectionCase{"InSheetOrder", "p { --a: 1 } q { --b: 1; --c: 1 }", {}, "--a@0 --b --c@0"},
        CollectionCase{"RulesThatSetNothingNeededLeftOut",
                       "p { margin: 0 } p { content: 'x' } p { --a: 1 } p { colour: red }",
                       {},
                       "--a@0"},
        CollectionCase{"InvalidSelectorLeftOut", "p:nonsense { --a: 1 } p { --b: 1 }", {}, "--b@0"},
        CollectionCase{"LayersRanked",
                       "@layer b, a; @layer a { p { --a: 1 } } @layer b { p { --b: 1 } } "
                       "p { --c: 1 }",
                       {},
                       "--a@1 --b@0 --c@2"},
        CollectionCase{"ImportInPlaceAndLayer",
                       "@import 'x.css' layer(x); p { --p: 1 }",
                       {{"x.css", "p { --x: 1 }"}},
                       "--x@0 --p@1"},
        CollectionCase{"FalseConditionsLeftOut",
                       "@media print { p { --a: 1 } } @supports (color: nonsense) { p { --b: 1 } "
                       "} @supports (color: red) { p { --c: 1 } }",
                       {},
                       "--c@0"},
        CollectionCase{"DeclarationsAroundNestedRulesInOrder",
                       "p { --a: 1; q { --b: 1 } --c: 1 }",
                       {},
                       "--a@0 --b@0 --c@0"},
        CollectionCase{"DeclarationsThatSetNothingNeededLeftOut",
                       "p { margin: 0; q { --a: 1 } padding: 0 }",
                       {},
                       "--a@0"},
        CollectionCase{"NestedLayerBlock", "p { @layer l { --a: 1 } --b: 1 }", {}, "--a@0 --b@1"}),
    [](const testing::TestParamInfo<CollectionCase>& param) {
        // Names each test by its case name, so case names must stay unique identifiers.
        return std::string(param.param.name);
    });

}  // namespace
}  // namespace colvane::css
