#include "page_style/cascade_order.h"
#include "tests/cascade_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace colvane::css {
namespace {

using namespace cascade_fixture;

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

// revert and revert-layer.
INSTANTIATE_TEST_SUITE_P(
    Revert, CascadeTest,
    testing::Values(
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
        Case{"AllRevert", {.css = "a { color: red } a { all: revert }"}, Where::Link, "#0000ee"}),
    CaseName);

using detail::Candidate;
using detail::CascadeDeclaration;
using detail::DeclarationPlace;
using detail::PriorityOf;
using detail::WideKeyword;

// Two layers ranked 0 and 1, and the unlayered rules at 2.
constexpr std::int32_t kLayerCount = 3;
constexpr std::int32_t kUnlayered = 2;
constexpr CascadeOrigin kBrowser = CascadeOrigin::UserAgent;
constexpr ColorOrigin kHints = ColorOrigin::BodyAttribute;
// Enough to win every step below the one a case is about.
constexpr Specificity kHigh{.ids = 9};
constexpr std::uint32_t kLate = 99;

TEST(PriorityTest, SortsAsTheCascadeDoes) {
    struct Order {
        const char* name;
        DeclarationPlace higher, lower;
    };
    const Order cases[] = {
        {"ImportantBrowserOverImportantAuthor",
         {.origin = kBrowser, .important = true},
         {.important = true, .styleAttribute = true, .order = kLate}},
        {"ImportantAuthorOverNormalAuthor",
         {.important = true},
         {.styleAttribute = true, .order = kLate}},
        {"NormalAuthorOverNormalBrowser",
         {.layerRank = 0},
         {.origin = kBrowser, .specificity = kHigh, .order = kLate}},
        {"ImportantStyleAttributeOverImportantLayer",
         {.important = true, .styleAttribute = true},
         {.important = true, .layerRank = 0, .specificity = kHigh, .order = kLate}},
        {"StyleAttributeOverUnlayered",
         {.styleAttribute = true},
         {.layerRank = kUnlayered, .specificity = kHigh, .order = kLate}},
        {"LaterLayerOverSpecificity",
         {.layerRank = 1},
         {.layerRank = 0, .specificity = kHigh, .order = kLate}},
        {"UnlayeredOverLayered",
         {.layerRank = kUnlayered},
         {.layerRank = 1, .specificity = kHigh, .order = kLate}},
        {"ImportantEarlierLayerOverLater",
         {.important = true, .layerRank = 0},
         {.important = true, .layerRank = 1, .specificity = kHigh, .order = kLate}},
        {"ImportantLayeredOverUnlayered",
         {.important = true, .layerRank = 1},
         {.important = true, .layerRank = kUnlayered, .specificity = kHigh, .order = kLate}},
        {"FirstLayerOverHints",
         {.layerRank = 0},
         {.source = kHints, .layerRank = kUnlayered, .specificity = kHigh, .order = kLate}},
        {"ImportantUnlayeredOverImportantHints",
         {.important = true, .layerRank = kUnlayered},
         {.source = kHints,
          .important = true,
          .layerRank = kUnlayered,
          .specificity = kHigh,
          .order = kLate}},
        {"SpecificityInOneLayer",
         {.layerRank = 1, .specificity = {.classes = 1}},
         {.layerRank = 1, .specificity = {.types = 5}, .order = kLate}},
        {"OrderLast", {.layerRank = 1, .order = 2}, {.layerRank = 1, .order = 1}},
    };
    for (const Order& c : cases) {
        EXPECT_GT(PriorityOf(c.higher, kLayerCount), PriorityOf(c.lower, kLayerCount)) << c.name;
    }
}

struct WinnerCase {
    const char* name;
    std::vector<std::pair<DeclarationPlace, WideKeyword>> declarations;
    int winner;  // the index of the declaration that wins, -1 for none
};

void PrintTo(const WinnerCase& c, std::ostream* out) { *out << c.name; }

class WinnerTest : public testing::TestWithParam<WinnerCase> {};

TEST_P(WinnerTest, RollsBackAsRevertAsks) {
    const WinnerCase& c = GetParam();
    std::vector<CascadeDeclaration> declarations(c.declarations.size());
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < declarations.size(); ++i) {
        const auto& [place, keyword] = c.declarations[i];
        declarations[i].keyword = keyword;
        candidates.push_back(
            {&declarations[i], PriorityOf(place, kLayerCount), place.source, nullptr, {}});
    }
    const Candidate* winner = detail::Winner(candidates);
    EXPECT_EQ(winner ? winner->declaration - declarations.data() : -1, c.winner);
}

constexpr WideKeyword kNone = WideKeyword::None;
constexpr WideKeyword kRevert = WideKeyword::Revert;
constexpr WideKeyword kRevertLayer = WideKeyword::RevertLayer;

INSTANTIATE_TEST_SUITE_P(
    Winners, WinnerTest,
    testing::Values(
        WinnerCase{"HighestPriority",
                   {{{.layerRank = 1}, kNone},
                    {{.layerRank = kUnlayered}, kNone},
                    {{.origin = kBrowser, .order = kLate}, kNone}},
                   1},
        WinnerCase{"RevertGoesToTheBrowser",
                   {{{.origin = kBrowser}, kNone},
                    {{.layerRank = 0}, kNone},
                    {{.layerRank = kUnlayered, .order = kLate}, kRevert}},
                   0},
        WinnerCase{"RevertWithoutBrowserDeclarationLeavesNone",
                   {{{.layerRank = 0}, kNone}, {{.layerRank = kUnlayered}, kRevert}},
                   -1},
        WinnerCase{"RevertInTheBrowserSheetLeavesNone",
                   {{{.origin = kBrowser}, kNone}, {{.origin = kBrowser, .order = 1}, kRevert}},
                   -1},
        WinnerCase{"RevertLayerGoesToAnEarlierLayer",
                   {{{.layerRank = 0}, kNone},
                    {{.layerRank = 1, .order = 1}, kNone},
                    {{.layerRank = 1, .order = 2}, kRevertLayer}},
                   0},
        WinnerCase{"RevertLayerSkipsItsLayerImportantOrNot",
                   {{{.origin = kBrowser}, kNone},
                    {{.layerRank = 0}, kNone},
                    {{.important = true, .layerRank = 0}, kRevertLayer},
                    {{.layerRank = kUnlayered}, kNone}},
                   0},
        WinnerCase{"ImportantRevertLayerGoesToEarlierLayersNormal",
                   {{{.layerRank = 0}, kNone},
                    {{.important = true, .layerRank = kUnlayered}, kRevertLayer},
                    {{.layerRank = kUnlayered, .order = kLate}, kNone}},
                   0},
        WinnerCase{"RevertLayerReachesHints",
                   {{{.source = kHints, .layerRank = kUnlayered}, kNone},
                    {{.layerRank = 0, .order = 1}, kRevertLayer}},
                   0},
        WinnerCase{"RevertLayerFromTheStyleAttribute",
                   {{{.layerRank = kUnlayered}, kNone}, {{.styleAttribute = true}, kRevertLayer}},
                   0},
        WinnerCase{"RevertLayerTwice",
                   {{{.layerRank = 0}, kNone},
                    {{.layerRank = 1}, kRevertLayer},
                    {{.layerRank = kUnlayered}, kRevertLayer}},
                   0},
        WinnerCase{"RevertLayerOntoRevert",
                   {{{.origin = kBrowser}, kNone},
                    {{.layerRank = 0}, kRevert},
                    {{.layerRank = 1}, kRevertLayer}},
                   0}),
    [](const testing::TestParamInfo<WinnerCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace colvane::css
