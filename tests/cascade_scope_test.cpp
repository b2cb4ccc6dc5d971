// @scope on the fixture's tree, html > (head, body#b > (p, a#l.c)): scoping roots and limits,
// the selectors inside, specificity, scope proximity and nesting, each as Chromium shows it.
#include "page_style/scope.h"
#include "tests/cascade_fixture.h"

#include <gtest/gtest.h>

#include <deque>

namespace colvane::css {
namespace {

using namespace cascade_fixture;

// Link colour the cases expect whenever no scoped rule reaches the link, so a case that expects it
// shows that its red rule was left out.
constexpr const char* kLinkText = "#0000ee";

// Each Case gives a name, the page's CSS and options, the place to read and the colour expected
// there. A rule that must not apply sets red, so a failure shows red instead of the default.
// Worked example: in "NearerRootPastAnOuterLimit" the html root stops at the body limit and cannot
// reach the link. But body is also a root, and a root is not its own limit, so body's scope still
// reaches a and gives #0a0a0a.
INSTANTIATE_TEST_SUITE_P(
    ScopeRootsAndLimits, CascadeTest,
    testing::Values(
        Case{"StartSelector",
             {.css = "@scope (body) { a { color: #010101 } }"},
             Where::Link,
             "#010101"},
        Case{"StartMatchesNothing",
             {.css = "@scope (main) { a { color: red } }"},
             Where::Link,
             kLinkText},
        Case{"ImpliedPrefixLeavesTheRootOut",
             {.css = "@scope (body) { body { background-color: red } }"},
             Where::BodyBackground,
             "transparent"},
        Case{"ScopeMatchesTheRoot",
             {.css = "@scope (body) { :scope { background-color: #020202 } }"},
             Where::BodyBackground,
             "#020202"},
        Case{"AmpersandMatchesTheRoot",
             {.css = "@scope (body) { & { background-color: #030303 } }"},
             Where::BodyBackground,
             "#030303"},
        Case{"RelativeSelector",
             {.css = "@scope (body) { > a { color: #040404 } }"},
             Where::Link,
             "#040404"},
        Case{"RelativeSelectorFromTheRootOnly",
             {.css = "@scope (html) { > a { color: red } }"},
             Where::Link,
             kLinkText},
        Case{"DeclarationsOnTheRoot",
             {.css = "@scope (body) { background-color: #050505 }"},
             Where::BodyBackground,
             "#050505"},
        Case{"DeclarationsNotOnDescendants",
             {.css = "@scope (body) { color: #060606 }"},
             Where::Link,
             kLinkText},
        Case{"LimitLeavesItsSubtreeOut",
             {.css = "@scope (html) to (body) { a { color: red } }"},
             Where::Link,
             kLinkText},
        Case{"LimitIsOutOfScope",
             {.css = "@scope (html) to (body) { body { background-color: red } }"},
             Where::BodyBackground,
             "transparent"},
        Case{"RootStaysInScopeAboveTheLimit",
             {.css = "@scope (html) to (body) { :scope { background-color: #070707 } }"},
             Where::HtmlBackground,
             "#070707"},
        Case{"LimitRelativeToTheRootLeavesItIn",
             {.css = "@scope (body) to (body) { :scope { background-color: #080808 } }"},
             Where::BodyBackground,
             "#080808"},
        Case{"RootAsItsOwnLimit",
             {.css = "@scope (body) to (:scope) { :scope { background-color: red } }"},
             Where::BodyBackground,
             "transparent"},
        Case{"LimitRelativeToTheRoot",
             {.css = "@scope (html) to (:scope > a) { a { color: #090909 } }"},
             Where::Link,
             "#090909"},
        Case{"LimitRelativeWithoutScope",
             {.css = "@scope (body) to (> a) { a { color: red } }"},
             Where::Link,
             kLinkText},
        Case{"NearerRootPastAnOuterLimit",
             {.css = "@scope (html, body) to (body) { a { color: #0a0a0a } }"},
             Where::Link,
             "#0a0a0a"},
        Case{"ScopeOutsideIsTheRootElement",
             {.css = ":scope { background-color: #0b0b0b }"},
             Where::HtmlBackground,
             "#0b0b0b"}),
    CaseName);

// Without a start selector the root is the parent of the sheet's <style>; an imported sheet and a
// sheet outside the tree have no such element.
INSTANTIATE_TEST_SUITE_P(
    ScopeWithoutStart, CascadeTest,
    testing::Values(
        Case{"StyleParent",
             {.css = "@scope { a { color: #0c0c0c } }", .styleInBody = true},
             Where::Link,
             "#0c0c0c"},
        Case{"StyleParentIsTheRoot",
             {.css = "@scope { :scope { background-color: #0d0d0d } }", .styleInBody = true},
             Where::BodyBackground,
             "#0d0d0d"},
        Case{"OnlyLimit",
             {.css = "@scope to (a) { a { color: red } p, :scope { background-color: #0e0e0e } }",
              .styleInBody = true},
             Where::BodyBackground,
             "#0e0e0e"},
        Case{"NoOwner", {.css = "@scope { a { color: red } }"}, Where::Link, kLinkText},
        Case{"ImportedSheet",
             {.css = "@import 's.css';",
              .files = {{"s.css", "@scope { a { color: red } }"}},
              .styleInBody = true},
             Where::Link,
             kLinkText},
        Case{"NestedInStyleRuleStillTheStyleParent",
             {.css = "head { @scope { a { color: #0f0f0f } } }", .styleInBody = true},
             Where::Link,
             "#0f0f0f"}),
    CaseName);

// Every case here puts red on the link and expects the default. So a prelude or scoped selector
// list that cannot be read must drop the whole @scope rule or style rule, not just the broken
// part; "EmptyItemInScopedList" loses "a" along with the empty item.
INSTANTIATE_TEST_SUITE_P(
    ScopeInvalidPrelude, CascadeTest,
    testing::Values(
        Case{"BadStart", {.css = "@scope (!!) { a { color: red } }"}, Where::Link, kLinkText},
        Case{"BadEnd",
             {.css = "@scope (body) to (!!) { a { color: red } }"},
             Where::Link,
             kLinkText},
        Case{"EmptyStart", {.css = "@scope () { a { color: red } }"}, Where::Link, kLinkText},
        Case{"UnparenthesizedStart",
             {.css = "@scope body { a { color: red } }"},
             Where::Link,
             kLinkText},
        Case{"TrailingJunk",
             {.css = "@scope (body) junk { a { color: red } }"},
             Where::Link,
             kLinkText},
        Case{"ToWithoutEnd",
             {.css = "@scope (body) to { a { color: red } }"},
             Where::Link,
             kLinkText},
        Case{"EmptyItemInScopedList",
             {.css = "@scope (body) { a, { color: red } }"},
             Where::Link,
             kLinkText}),
    CaseName);

// Specificity first: :scope counts as a pseudo-class, "&" and the implied prefix as nothing, the
// start selector not at all. Then proximity: the nearer root wins, and any root beats no scope.
INSTANTIATE_TEST_SUITE_P(
    ScopeCascadeOrder, CascadeTest,
    testing::Values(
        Case{"ImpliedPrefixAddsNothing",
             {.css = "body a { color: #101010 } @scope (#b) { a { color: red } }"},
             Where::Link,
             "#101010"},
        Case{"AmpersandAddsNothing",
             {.css = "body a { color: #111111 } @scope (body) { & a { color: red } }"},
             Where::Link,
             "#111111"},
        Case{"ScopeCountsAsPseudoClass",
             {.css = "@scope (body) { :scope a { color: #121212 } } html a { color: red }"},
             Where::Link,
             "#121212"},
        Case{"SpecificityBeatsProximity",
             {.css = "a#l { color: #131313 } @scope (body) { :scope a { color: red } }"},
             Where::Link,
             "#131313"},
        Case{"NearerRootBeatsOrder",
             {.css = "@scope (body) { a { color: #141414 } } @scope (html) { a { color: red } }"},
             Where::Link,
             "#141414"},
        Case{"ScopedBeatsUnscopedOfEqualSpecificity",
             {.css = "@scope (html) { a { color: #151515 } } a { color: red }"},
             Where::Link,
             "#151515"},
        Case{"SameProximityThenOrder",
             {.css = "@scope (body) { a { color: red } } @scope (#b) { a { color: #161616 } }"},
             Where::Link,
             "#161616"},
        Case{"NearestRootOfOneScope",
             {.css = "@scope (body) { a { color: red } } "
                     "@scope (html, body) { a { color: #171717 } }"},
             Where::Link,
             "#171717"},
        Case{"LayerBeforeProximity",
             {.css = "@layer l { @scope (body) { a { color: red } } } a { color: #181818 }"},
             Where::Link,
             "#181818"}),
    CaseName);

// A scope keeps working inside @media, @layer and style rules, but a nested start selector is
// matched only below its context. Inside head, body is never found, so "StartRelativeToStyleRule"
// leaves the link alone. An inner (body) inside an outer body scope finds no root either, so the
// background stays transparent. "InnerStartScopeIsOuterRoot" shows :scope in an inner start
// selector standing for the outer root.
INSTANTIATE_TEST_SUITE_P(
    ScopeNesting, CascadeTest,
    testing::Values(
        Case{"InMedia",
             {.css = "@media all { @scope (body) { a { color: #191919 } } }"},
             Where::Link,
             "#191919"},
        Case{"InLayer",
             {.css = "@layer l { @scope (body) { a { color: #1a1a1a } } }"},
             Where::Link,
             "#1a1a1a"},
        Case{"InStyleRule",
             {.css = "html { @scope (body) { a { color: #1b1b1b } } }"},
             Where::Link,
             "#1b1b1b"},
        Case{"StartRelativeToStyleRule",
             {.css = "head { @scope (body) { a { color: red } } }"},
             Where::Link,
             kLinkText},
        Case{"StyleRuleInScope",
             {.css = "@scope (html) { body { a { color: #1c1c1c } } }"},
             Where::Link,
             "#1c1c1c"},
        Case{"MediaInScopeKeepsScope",
             {.css = "@scope (body) { @media all { :scope { background-color: #1d1d1d } } }"},
             Where::BodyBackground,
             "#1d1d1d"},
        Case{"ScopeInScope",
             {.css = "@scope (html) { @scope (body) { a { color: #1e1e1e } } }"},
             Where::Link,
             "#1e1e1e"},
        Case{"InnerStartRelativeToOuterRoot",
             {.css = "@scope (body) { @scope (body) { :scope { background-color: red } } }"},
             Where::BodyBackground,
             "transparent"},
        Case{"InnerRootInsideOuterScope",
             {.css = "@scope (body) { @scope (html) { a { color: red } } }"},
             Where::Link,
             kLinkText},
        Case{"InnerRootPastOuterLimit",
             {.css = "@scope (html) to (body) { @scope (body) { a { color: red } } }"},
             Where::Link,
             kLinkText},
        Case{"InnerStartScopeIsOuterRoot",
             {.css = "@scope (html) { @scope (:scope > body) { a { color: #1f1f1f } } }"},
             Where::Link,
             "#1f1f1f"}),
    CaseName);

// Parses text into component values in the arena passed in; the budget test sends both preludes
// and its selector through one arena declared before them.
ComponentValues Values(std::string_view text, TextArena& arena) {
    return ParseComponentValues(text, arena);
}

// Nested scopes whose every element is a root and whose every descendant is a limit: each level
// goes over the ancestors again, and only the reading's budget keeps that bounded.
TEST(ScopeBudgetTest, NestedScopesSpendTheMatchingBudget) {
    // Sixty divs are linked into a single line, parent to child, with chain.back() the deepest. No
    // element is added after construction, so the pointers between them stay valid. The line is
    // not attached to the fixture's page.
    std::deque<Element> chain(60);
    for (std::size_t i = 0; i < chain.size(); ++i) {
        chain[i].localName = "div";
        // The first div gets no parent, so it is the top of the line.
        if (i > 0) {
            chain[i].parent = &chain[i - 1];
            chain[i - 1].children = {&chain[i]};
        }
    }
    TextArena arena;
    // Start and limit both match every div, so each element can be a root and every descendant of
    // a root is also a limit.
    const ComponentValues prelude = Values("(div) to (div)", arena);
    std::vector<detail::ScopePrelude> preludes;
    std::vector<detail::ScopeEntry> scopes;
    // Every prelude is pushed before the next loop takes any address. Growth of the vector
    // therefore cannot move a prelude that a ScopeEntry already points at. The third argument is
    // false only for the outermost level.
    for (std::uint32_t level = 0; level < detail::kMaxScopeNesting; ++level) {
        preludes.push_back(*detail::ParseScopePrelude(prelude, {}, level > 0));
    }
    for (std::uint32_t level = 0; level < detail::kMaxScopeNesting; ++level) {
        // Each entry refers to the entry before it through its last field, and the first gets
        // kNoScope, so the entries form one chain of scopes kMaxScopeNesting deep.
        scopes.push_back({&preludes[level], nullptr, level == 0 ? detail::kNoScope : level - 1});
    }
    // The scoped form of the plain div selector must exist and parse into a SelectorList before
    // MatchScoped can run; the assertions stop the test if either step fails.
    const std::optional<ComponentValues> selector = detail::ScopedSelector(Values("div", arena));
    ASSERT_TRUE(selector.has_value());
    const std::optional<SelectorList> list = ParseSelectorList(*selector);
    ASSERT_TRUE(list.has_value());
    // A fixed allowance of 200,000 steps for the whole match.
    MatchBudget budget{.steps = 200'000};
    // Matches the deepest div against the innermost scope, at index kMaxScopeNesting - 1. For
    // every root above it, the element is itself a div below that root and so a limit. No root can
    // succeed, and the search can only end in no match.
    const auto match = detail::MatchScoped(scopes, detail::kMaxScopeNesting - 1, *list,
                                           chain.back(), {}, {.budget = &budget});
    // No match together with cut set means the allowance ran out before the nested search
    // finished, instead of the search running on unbounded.
    EXPECT_FALSE(match.has_value());
    EXPECT_TRUE(budget.cut);

    // With the limits gone, the nearest root of the innermost scope is the element's parent.
    const ComponentValues open = Values("(div)", arena);
    // Preludes are overwritten in place, so the pointers held in scopes now see the open preludes;
    // as before, only the first is parsed with false.
    for (detail::ScopePrelude& each : preludes) {
        each = *detail::ParseScopePrelude(open, {}, &each != &preludes.front());
    }
    // Default-constructed budget; the test requires it not to be cut, so its default allowance is
    // enough for this open case.
    MatchBudget enough;
    const auto near = detail::MatchScoped(scopes, detail::kMaxScopeNesting - 1, *list, chain.back(),
                                          {}, {.budget = &enough});
    ASSERT_TRUE(near.has_value());
    // Worked value: the implied prefix leaves the root out, so the element cannot be its own root.
    // The nearest root is its parent, one step up, which gives proximity 1.
    EXPECT_EQ(near->proximity, 1U);
    EXPECT_FALSE(enough.cut);
}

}  // namespace
}  // namespace colvane::css
