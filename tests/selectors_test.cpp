#include "page_style/selectors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace colvane::css {
namespace {

std::optional<SelectorList> Parse(std::string_view text) {
    // The list must keep its own copies: the text and the arena die here.
    const std::string copy(text);
    TextArena arena;
    const ComponentValues values = ParseComponentValues(copy, arena);
    return ParseSelectorList(values);
}

Element Make(std::string name, std::vector<Attribute> attributes = {}) {
    Element element;
    element.localName = std::move(name);
    element.attributes = std::move(attributes);
    return element;
}

/// html(head, body(div.x, p#y, a[href])): the tree the reader builds, with the link last.
struct Page {
    Element html = Make("html"), head = Make("head"), body = Make("body");
    Element div = Make("div", {{"class", "x"}});
    Element p = Make("p", {{"id", "y"}});
    Element a = Make("a", {{"href", "x"}});

    Page() {
        a.isLink = true;
        Adopt(html, {&head, &body});
        Adopt(body, {&div, &p, &a});
    }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    static void Adopt(Element& parent, std::vector<Element*> children) {
        for (Element* child : children) child->parent = &parent;
        parent.children = std::move(children);
    }

    Element& byName(std::string_view name) {
        for (Element* e : {&html, &head, &body, &div, &p, &a}) {
            if (e->localName == name) return *e;
        }
        throw std::invalid_argument("no such element");
    }
};

enum class State { Plain, Visited, Pressed, Hover, Focus };

InteractionState StateOf(State state, const Element& link) {
    InteractionState s;
    s.link = &link;
    switch (state) {
        case State::Plain: break;
        case State::Visited: s.visited = true; break;
        case State::Pressed: s.active = s.hover = s.focus = true; break;
        case State::Hover: s.hover = true; break;
        case State::Focus: s.focus = true; break;
    }
    return s;
}

// ---- Which selector lists are valid ----

struct ValidityCase {
    const char* selector;
    bool valid;
};

class SelectorValidity : public testing::TestWithParam<ValidityCase> {};

TEST_P(SelectorValidity, AsTheBrowserParsesIt) {
    EXPECT_EQ(Parse(GetParam().selector).has_value(), GetParam().valid) << GetParam().selector;
}

// Checked against Chromium: a rule with the selector is kept in the sheet or dropped.
INSTANTIATE_TEST_SUITE_P(
    Selectors, SelectorValidity,
    testing::Values(
        ValidityCase{"a", true}, ValidityCase{"A", true}, ValidityCase{"*", true},
        ValidityCase{"", false}, ValidityCase{"  ", false},
        // namespaces: no @namespace is declared
        ValidityCase{"*|a", true}, ValidityCase{"|a", true}, ValidityCase{"|*", true},
        ValidityCase{"*|*", true}, ValidityCase{"svg|a", false}, ValidityCase{"a|", false},
        ValidityCase{"* |a", true}, ValidityCase{"html|*", false}, ValidityCase{"a || b", false},
        // id, class
        ValidityCase{"#y", true}, ValidityCase{"#1a", false}, ValidityCase{"a.1", false},
        ValidityCase{"a. b", false}, ValidityCase{". a", false}, ValidityCase{"[x]a", false},
        // attributes
        ValidityCase{"[a]", true}, ValidityCase{"[ a = b ]", true}, ValidityCase{"[a|=b]", true},
        ValidityCase{"[a |= b]", true}, ValidityCase{"[a| = b]", false},
        ValidityCase{"[a~=b]", true}, ValidityCase{"[a^='b']", true}, ValidityCase{"[a$=b]", true},
        ValidityCase{"[a*=b]", true}, ValidityCase{"[a=v i]", true}, ValidityCase{"[a=v I]", true},
        ValidityCase{"[a=\"v\" s]", true}, ValidityCase{"[a=\"v\"i]", true},
        ValidityCase{"[a=v x]", false}, ValidityCase{"[a=v i i]", false},
        ValidityCase{"[a i]", false}, ValidityCase{"[|href]", true}, ValidityCase{"[*|href]", true},
        ValidityCase{"[svg|href]", false}, ValidityCase{"[*]", false}, ValidityCase{"[*|*]", false},
        ValidityCase{"[a=1]", false}, ValidityCase{"[a=#x]", false},
        ValidityCase{"[a=b\"c\"]", false}, ValidityCase{"[a==b]", false}, ValidityCase{"[]", false},
        // pseudo-classes
        ValidityCase{":HOVER", true}, ValidityCase{":Is(a)", true},
        ValidityCase{":-webkit-any-link", true}, ValidityCase{":any-link", true},
        ValidityCase{":focus-visible", true}, ValidityCase{":scope", true},
        ValidityCase{"a:link:visited", true}, ValidityCase{":-moz-focusring", false},
        ValidityCase{":unknown", false}, ValidityCase{"a, :unknown", false},
        ValidityCase{":hover()", false}, ValidityCase{": hover", false},
        ValidityCase{":nth-child", false}, ValidityCase{":first-child(1)", false},
        // :is(), :where() forgive; :not() does not
        ValidityCase{":is()", true}, ValidityCase{":where()", true}, ValidityCase{":not()", false},
        ValidityCase{":is(::before)", true}, ValidityCase{":where(a, ::before)", true},
        ValidityCase{":is(:foo, a)", true}, ValidityCase{":is(a, :foo())", true},
        ValidityCase{":is(a,  , b)", true}, ValidityCase{":where(:foo)", true},
        ValidityCase{":is(a) b", true}, ValidityCase{":not(a, b)", true},
        ValidityCase{":not(a b)", true}, ValidityCase{":not(:is(::before))", true},
        ValidityCase{"a:not(::before)", false}, ValidityCase{":not(a, :foo)", false},
        ValidityCase{":not(a,)", false}, ValidityCase{":is(svg|a)", true},
        // An+B of S (An+B itself: an_plus_b_test.cpp)
        ValidityCase{":nth-child(2n+1 of .x)", true}, ValidityCase{":nth-child(odd of)", false},
        ValidityCase{":nth-child(1 of)", false}, ValidityCase{":nth-of-type(1 of p)", false},
        ValidityCase{":nth-last-child(1 of a)", true}, ValidityCase{":nth-child(1 of :foo)", false},
        // pseudo-classes of forms, languages and states a page without scripts does not reach
        ValidityCase{":lang(en)", true}, ValidityCase{":lang(\"en\")", false},
        ValidityCase{":lang(en, fr)", false}, ValidityCase{":lang(*-US)", false},
        ValidityCase{":lang()", false}, ValidityCase{":lang(1)", false},
        ValidityCase{":dir(rtl)", true}, ValidityCase{":host", true},
        ValidityCase{":host(.x)", true}, ValidityCase{":host(a b)", false},
        ValidityCase{":host(::before)", false}, ValidityCase{":host()", false},
        ValidityCase{":host-context(.x)", true}, ValidityCase{":is(:host)", true},
        ValidityCase{":host:hover", true}, ValidityCase{":host::before", true},
        ValidityCase{"a :host", true}, ValidityCase{":target", true},
        ValidityCase{":target-within", false}, ValidityCase{":-webkit-autofill", true},
        ValidityCase{":read-write", true}, ValidityCase{":placeholder-shown", true},
        ValidityCase{":valid", true}, ValidityCase{":indeterminate", true},
        ValidityCase{":has(> a)", true}, ValidityCase{":has(+ a)", true},
        ValidityCase{":has(a, b)", true}, ValidityCase{":has()", false},
        ValidityCase{":has(:has(a))", false}, ValidityCase{":has(::before)", false},
        ValidityCase{":has(a, :foo)", false}, ValidityCase{":has(>)", false},
        ValidityCase{":is(:has(a))", true}, ValidityCase{":not(:has(a))", true},
        // pseudo-elements
        ValidityCase{"::before", true}, ValidityCase{"::BEFORE", true},
        ValidityCase{":Before", true}, ValidityCase{"a::marker", true},
        ValidityCase{"::-webkit-foo", true},
        ValidityCase{"::-webkit-datetime-edit-fields-wrapper", true},
        ValidityCase{"::-WebKit-scrollbar", true}, ValidityCase{"::-webkit-scrollbar:hover", true},
        ValidityCase{"::-moz-selection", false}, ValidityCase{"a::before:hover", false},
        ValidityCase{"a::before.x", false}, ValidityCase{"a::before span", false},
        ValidityCase{"a ::before", true}, ValidityCase{"::before > a", false},
        ValidityCase{"::before::after", false}, ValidityCase{":before::after", false},
        ValidityCase{"::selection:hover", false},
        ValidityCase{"::file-selector-button:hover", true},
        ValidityCase{"::file-selector-button:focus-within", true},
        ValidityCase{"::file-selector-button:first-child", false},
        ValidityCase{"::file-selector-button:not(:hover)", true},
        ValidityCase{"::before:where(.x)", true}, ValidityCase{"::marker:is(:hover)", true},
        ValidityCase{"::before:not(:hover)", false}, ValidityCase{"::placeholder:hover", false},
        ValidityCase{"::-webkit-scrollbar:window-inactive", true},
        ValidityCase{"::-webkit-scrollbar.x", false},
        ValidityCase{"::-webkit-scrollbar:nth-child(2)", false},
        ValidityCase{"::highlight(x)", true}, ValidityCase{"::part(a b)", true},
        ValidityCase{"::slotted(a)", true}, ValidityCase{"::slotted()", false},
        ValidityCase{"::view-transition-group(*)", true}, ValidityCase{"::first-letter", true},
        ValidityCase{"::nonsense", false}, ValidityCase{":first-line(x)", false},
        // combinators and commas
        ValidityCase{"a, ", false}, ValidityCase{", a", false}, ValidityCase{"a,,b", false},
        ValidityCase{"> a", false}, ValidityCase{"a >", false}, ValidityCase{"a > > b", false},
        ValidityCase{"a ~ + b", false}, ValidityCase{"a>b+c~d e", true},
        ValidityCase{"a\n>\tb", true}, ValidityCase{"a/**/b", false}, ValidityCase{"&", false}));

// As Chromium answers CSS.supports("selector(...)").
TEST(SupportsSelector, AllOfOneSelectorMustBeUnderstood) {
    const struct {
        const char* selector;
        bool supported;
    } cases[] = {
        {"a", true},
        {"a b", true},
        {"a, b", false},
        {":is(a)", true},
        {":is(:foo)", false},
        {":where(:foo, a)", false},
        {":is()", false},
        {":not(:is(:foo))", false},
        {":is(a, ::before)", false},
        {"a::before", true},
        {"|a", true},
        {"", false},
        {":-webkit-any-link", true},
    };
    for (const auto& c : cases) {
        TextArena arena;
        const ComponentValues values = ParseComponentValues(c.selector, arena);
        EXPECT_EQ(SupportsSelector(values), c.supported) << c.selector;
    }
}

// ---- Matching and specificity ----

struct MatchCase {
    const char* selector;
    const char* subject;  // local name of an element of Page
    State state;
    std::optional<Specificity> expected;  // none: no match
};

Specificity S(std::uint32_t ids, std::uint32_t classes, std::uint32_t types) {
    return {ids, classes, types};
}

class SelectorMatch : public testing::TestWithParam<MatchCase> {};

TEST_P(SelectorMatch, GivesTheSpecificityOfTheMostSpecificMatch) {
    const MatchCase& c = GetParam();
    const std::optional<SelectorList> list = Parse(c.selector);
    ASSERT_TRUE(list.has_value()) << c.selector;
    Page page;
    const std::optional<Specificity> got =
        MatchSelectorList(*list, page.byName(c.subject), StateOf(c.state, page.a));
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.selector << " on " << c.subject;
    if (got) {
        EXPECT_EQ(got->ids, c.expected->ids) << c.selector;
        EXPECT_EQ(got->classes, c.expected->classes) << c.selector;
        EXPECT_EQ(got->types, c.expected->types) << c.selector;
    }
}

constexpr auto kPlain = State::Plain;
const std::optional<Specificity> kNo;

INSTANTIATE_TEST_SUITE_P(
    TypeIdClass, SelectorMatch,
    testing::Values(MatchCase{"a", "a", kPlain, S(0, 0, 1)},
                    MatchCase{"A", "a", kPlain, S(0, 0, 1)},
                    MatchCase{"*", "html", kPlain, S(0, 0, 0)},
                    MatchCase{"*|a", "a", kPlain, S(0, 0, 1)}, MatchCase{"|a", "a", kPlain, kNo},
                    MatchCase{"|*", "a", kPlain, kNo}, MatchCase{"*|*", "a", kPlain, S(0, 0, 0)},
                    MatchCase{"p", "a", kPlain, kNo}, MatchCase{"#y", "p", kPlain, S(1, 0, 0)},
                    MatchCase{"#Y", "p", kPlain, kNo}, MatchCase{".x", "div", kPlain, S(0, 1, 0)},
                    MatchCase{".X", "div", kPlain, kNo},
                    MatchCase{"div.x.x", "div", kPlain, S(0, 2, 1)},
                    MatchCase{"a, p#y, *", "p", kPlain, S(1, 0, 1)},
                    MatchCase{"*, a, body a", "a", kPlain, S(0, 0, 2)}));

INSTANTIATE_TEST_SUITE_P(
    Combinators, SelectorMatch,
    testing::Values(
        MatchCase{"html a", "a", kPlain, S(0, 0, 2)}, MatchCase{"html > a", "a", kPlain, kNo},
        MatchCase{"html > body > a", "a", kPlain, S(0, 0, 3)},
        MatchCase{"head a", "a", kPlain, kNo}, MatchCase{"head + body", "body", kPlain, S(0, 0, 2)},
        MatchCase{"head ~ body", "body", kPlain, S(0, 0, 2)},
        MatchCase{"p + a", "a", kPlain, S(0, 0, 2)}, MatchCase{"div + a", "a", kPlain, kNo},
        MatchCase{".x ~ a", "a", kPlain, S(0, 1, 1)},
        MatchCase{".x ~ #y ~ a", "a", kPlain, S(1, 1, 1)},
        MatchCase{"#y ~ .x ~ a", "a", kPlain, kNo},
        MatchCase{".x + #y + a", "a", kPlain, S(1, 1, 1)},
        MatchCase{"head ~ * > .x ~ a", "a", kPlain, S(0, 1, 2)},
        MatchCase{"head ~ * .x ~ a", "a", kPlain, S(0, 1, 2)},
        MatchCase{"head + * > .x + a", "a", kPlain, kNo},
        MatchCase{"html > head ~ body > div ~ a", "a", kPlain, S(0, 0, 5)},
        MatchCase{"body > body a", "a", kPlain, kNo}, MatchCase{"html html", "html", kPlain, kNo}));

INSTANTIATE_TEST_SUITE_P(Attributes, SelectorMatch,
                         testing::Values(MatchCase{"[href]", "a", kPlain, S(0, 1, 0)},
                                         MatchCase{"[HREF]", "a", kPlain, S(0, 1, 0)},
                                         MatchCase{"[|href]", "a", kPlain, S(0, 1, 0)},
                                         MatchCase{"[*|href]", "a", kPlain, S(0, 1, 0)},
                                         MatchCase{"[href=x]", "a", kPlain, S(0, 1, 0)},
                                         MatchCase{"[href=X]", "a", kPlain, kNo},
                                         MatchCase{"[href=X i]", "a", kPlain, S(0, 1, 0)},
                                         MatchCase{"a[href=x][href]", "a", kPlain, S(0, 2, 1)},
                                         MatchCase{"[title]", "a", kPlain, kNo}));

INSTANTIATE_TEST_SUITE_P(
    LinkStates, SelectorMatch,
    testing::Values(
        MatchCase{":link", "a", kPlain, S(0, 1, 0)}, MatchCase{":link", "a", State::Visited, kNo},
        MatchCase{":visited", "a", kPlain, kNo},
        MatchCase{":visited", "a", State::Visited, S(0, 1, 0)},
        MatchCase{":any-link", "a", State::Visited, S(0, 1, 0)},
        MatchCase{":-webkit-any-link", "a", kPlain, S(0, 1, 0)},
        MatchCase{":link", "body", kPlain, kNo}, MatchCase{":any-link", "div", kPlain, kNo},
        MatchCase{"a:hover", "a", kPlain, kNo}, MatchCase{"a:hover", "a", State::Hover, S(0, 1, 1)},
        MatchCase{"body:hover", "body", State::Hover, S(0, 1, 1)},
        MatchCase{"div:hover", "div", State::Pressed, kNo},
        MatchCase{":active", "a", State::Hover, kNo},
        MatchCase{"html:active", "html", State::Pressed, S(0, 1, 1)},
        MatchCase{"a:active:hover:focus:link", "a", State::Pressed, S(0, 4, 1)},
        MatchCase{":focus", "a", State::Focus, S(0, 1, 0)},
        MatchCase{":focus", "body", State::Focus, kNo},
        MatchCase{":focus-within", "body", State::Focus, S(0, 1, 0)},
        MatchCase{":focus-within", "a", State::Focus, S(0, 1, 0)},
        MatchCase{":focus-within", "body", State::Hover, kNo},
        MatchCase{":focus-within", "div", State::Focus, kNo},
        MatchCase{":focus-visible", "a", State::Pressed, kNo},
        MatchCase{"a:not(:focus-visible)", "a", State::Pressed, S(0, 1, 1)},
        MatchCase{":hover > a", "a", State::Hover, S(0, 1, 1)},
        MatchCase{":hover > a", "a", kPlain, kNo}));

INSTANTIATE_TEST_SUITE_P(
    Structure, SelectorMatch,
    testing::Values(MatchCase{":root", "html", kPlain, S(0, 1, 0)},
                    MatchCase{":root", "body", kPlain, kNo},
                    MatchCase{":scope", "html", kPlain, S(0, 1, 0)},
                    // The root stands alone among its siblings.
                    MatchCase{"html:first-child", "html", kPlain, S(0, 1, 1)},
                    MatchCase{":root:only-child", "html", kPlain, S(0, 2, 0)},
                    MatchCase{":root:nth-last-of-type(1)", "html", kPlain, S(0, 2, 0)},
                    MatchCase{":first-child", "head", kPlain, S(0, 1, 0)},
                    MatchCase{":first-child", "body", kPlain, kNo},
                    MatchCase{":last-child", "a", kPlain, S(0, 1, 0)},
                    MatchCase{":last-child", "p", kPlain, kNo},
                    MatchCase{":only-child", "a", kPlain, kNo},
                    MatchCase{":only-of-type", "a", kPlain, S(0, 1, 0)},
                    MatchCase{":first-of-type", "p", kPlain, S(0, 1, 0)},
                    MatchCase{":last-of-type", "div", kPlain, S(0, 1, 0)},
                    MatchCase{":nth-child(3)", "a", kPlain, S(0, 1, 0)},
                    MatchCase{":nth-child(odd)", "a", kPlain, S(0, 1, 0)},
                    MatchCase{":nth-child(even)", "a", kPlain, kNo},
                    MatchCase{":nth-last-child(3)", "div", kPlain, S(0, 1, 0)},
                    MatchCase{":nth-child(1 of a)", "a", kPlain, S(0, 1, 1)},
                    MatchCase{":nth-child(2 of a, p)", "a", kPlain, S(0, 1, 1)},
                    MatchCase{":nth-child(2 of #y, a)", "a", kPlain, S(1, 1, 0)},
                    MatchCase{":nth-child(1 of p)", "a", kPlain, kNo},
                    MatchCase{":nth-last-child(2 of .x, a)", "div", kPlain, S(0, 2, 0)},
                    MatchCase{":nth-of-type(1)", "a", kPlain, S(0, 1, 0)},
                    MatchCase{":nth-last-of-type(2)", "a", kPlain, kNo}));

INSTANTIATE_TEST_SUITE_P(
    LogicalCombinations, SelectorMatch,
    testing::Values(MatchCase{":is(a, #y)", "a", kPlain, S(1, 0, 0)},
                    MatchCase{":where(a, #y)", "a", kPlain, S(0, 0, 0)},
                    MatchCase{":not(p, #y)", "a", kPlain, S(1, 0, 0)},
                    MatchCase{":not(a)", "a", kPlain, kNo},
                    MatchCase{":not(body a)", "a", kPlain, kNo},
                    MatchCase{":not(head a)", "a", kPlain, S(0, 0, 2)},
                    MatchCase{":is(body > a)", "a", kPlain, S(0, 0, 2)},
                    MatchCase{":is(:foo, a)", "a", kPlain, S(0, 0, 1)},
                    MatchCase{":is(::before, .x ~ a)", "a", kPlain, S(0, 1, 1)},
                    MatchCase{":is()", "a", kPlain, kNo}, MatchCase{"a:is()", "a", kPlain, kNo},
                    MatchCase{":not(:is())", "a", kPlain, S(0, 0, 0)},
                    MatchCase{":is(:not(.x, #y) + a)", "a", kPlain, kNo},
                    MatchCase{":where(:is(#y)) ~ a:is(:where(#z), a)", "a", kPlain, S(0, 0, 2)},
                    MatchCase{"a:not(:visited)", "a", State::Visited, kNo},
                    MatchCase{"body :is(html > body > *)", "a", kPlain, S(0, 0, 3)},
                    // A selector list with a pseudo-element: that one never matches, the others do.
                    MatchCase{"a::before, a", "a", kPlain, S(0, 0, 1)},
                    MatchCase{"a::before", "a", kPlain, kNo},
                    MatchCase{"a:before", "a", kPlain, kNo},
                    MatchCase{"::-webkit-scrollbar", "html", kPlain, kNo},
                    MatchCase{":not(:where(#y), .x)", "a", kPlain, S(0, 1, 0)},
                    MatchCase{":is(:is(#y), :where(#y), a)", "a", kPlain, S(1, 0, 0)},
                    MatchCase{"*|*:root", "html", kPlain, S(0, 1, 0)},
                    MatchCase{"a[href][href=x i]:hover", "a", State::Hover, S(0, 3, 1)}));

// ---- An+B ----

struct NthCase {
    const char* anb;
    std::vector<int> indices;  // 1-based positions among ten siblings that match
};

class NthChild : public testing::TestWithParam<NthCase> {};

/// Ten div children of one parent.
struct Row {
    Element parent = Make("body");
    std::vector<Element> children;
    Row() : children(10, Make("div")) {
        for (Element& child : children) {
            child.parent = &parent;
            parent.children.push_back(&child);
        }
    }
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;

    std::vector<int> matching(const SelectorList& list) const {
        std::vector<int> found;
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (MatchSelectorList(list, children[i], {})) found.push_back(static_cast<int>(i) + 1);
        }
        return found;
    }
};

TEST_P(NthChild, MatchesThePositionsAnPlusBNames) {
    const NthCase& c = GetParam();
    Row row;
    const auto forward = Parse(std::string(":nth-child(") + c.anb + ")");
    ASSERT_TRUE(forward.has_value()) << c.anb;
    EXPECT_EQ(row.matching(*forward), c.indices) << c.anb;
    // Counted from the end, the same positions mirrored.
    const auto backward = Parse(std::string(":nth-last-child(") + c.anb + ")");
    ASSERT_TRUE(backward.has_value());
    std::vector<int> mirrored;
    for (auto it = c.indices.rbegin(); it != c.indices.rend(); ++it) mirrored.push_back(11 - *it);
    EXPECT_EQ(row.matching(*backward), mirrored) << c.anb;
    // All siblings have one type.
    const auto ofType = Parse(std::string(":nth-of-type(") + c.anb + ")");
    ASSERT_TRUE(ofType.has_value());
    EXPECT_EQ(row.matching(*ofType), c.indices) << c.anb;
}

INSTANTIATE_TEST_SUITE_P(
    AnPlusB, NthChild,
    testing::Values(NthCase{"odd", {1, 3, 5, 7, 9}}, NthCase{" EVEN ", {2, 4, 6, 8, 10}},
                    NthCase{"3", {3}}, NthCase{"+3", {3}}, NthCase{"0", {}}, NthCase{"-1", {}},
                    NthCase{"n", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, NthCase{"+n+8", {8, 9, 10}},
                    NthCase{"n+8", {8, 9, 10}}, NthCase{"-n+3", {1, 2, 3}},
                    NthCase{"-n + 3", {1, 2, 3}}, NthCase{"2n-1", {1, 3, 5, 7, 9}},
                    NthCase{"2n- 1", {1, 3, 5, 7, 9}}, NthCase{"2n - 1", {1, 3, 5, 7, 9}},
                    NthCase{"2n -1", {1, 3, 5, 7, 9}}, NthCase{"3n", {3, 6, 9}},
                    NthCase{"3n+0", {3, 6, 9}}, NthCase{"3N+1", {1, 4, 7, 10}},
                    NthCase{"-2n+5", {1, 3, 5}}, NthCase{"0n+4", {4}},
                    NthCase{"n-2", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, NthCase{"-n-1", {}},
                    NthCase{"-n- 1", {}}, NthCase{"-n-0", {}},
                    NthCase{"n- 4", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                    NthCase{"-3n+10", {1, 4, 7, 10}}, NthCase{"99999999999n+2", {2}},
                    NthCase{"-99999999999n+2", {2}}, NthCase{"5n+99999999999", {}}));

// ---- Attribute values ----

struct AttributeCase {
    const char* selector;
    bool matches;
};

class AttributeValue : public testing::TestWithParam<AttributeCase> {};

TEST_P(AttributeValue, ComparesAsTheOperatorSays) {
    Element element = Make("a", {{"lang", "en-US"},
                                 {"class", " a  b\tc "},
                                 {"title", "Hello World"},
                                 {"type", "Text"},
                                 {"role", "Button"},
                                 {"data-empty", ""}});
    const auto list = Parse(GetParam().selector);
    ASSERT_TRUE(list.has_value()) << GetParam().selector;
    EXPECT_EQ(MatchSelectorList(*list, element, {}).has_value(), GetParam().matches)
        << GetParam().selector;
}

INSTANTIATE_TEST_SUITE_P(
    Operators, AttributeValue,
    testing::Values(
        AttributeCase{"[title='Hello World']", true}, AttributeCase{"[title=Hello]", false},
        AttributeCase{"[title='hello world']", false},
        AttributeCase{"[title='hello world' i]", true}, AttributeCase{"[title~=World]", true},
        AttributeCase{"[title~=Wor]", false}, AttributeCase{"[title~='Hello World']", false},
        AttributeCase{"[class~=b]", true}, AttributeCase{"[class~=c]", true},
        AttributeCase{"[class~='']", false}, AttributeCase{"[lang|=en]", true},
        AttributeCase{"[lang|=en-us]", true}, AttributeCase{"[lang|=e]", false},
        AttributeCase{"[lang|=EN]", true}, AttributeCase{"[lang|=en s]", true},
        AttributeCase{"[lang|=EN s]", false}, AttributeCase{"[title^=Hell]", true},
        AttributeCase{"[title^=hell]", false}, AttributeCase{"[title^=hell i]", true},
        AttributeCase{"[title^='']", false}, AttributeCase{"[title$=orld]", true},
        AttributeCase{"[title$='Hello World!']", false}, AttributeCase{"[title$='']", false},
        AttributeCase{"[title*='o W']", true}, AttributeCase{"[title*='O w' i]", true},
        AttributeCase{"[title*='']", false}, AttributeCase{"[title*=x]", false},
        // Values the HTML standard compares without regard to case, unless "s" says otherwise.
        AttributeCase{"[type=text]", true}, AttributeCase{"[type=TEXT]", true},
        AttributeCase{"[type=text s]", false}, AttributeCase{"[type^=te]", true},
        AttributeCase{"[role=button]", false}, AttributeCase{"[role=button i]", true},
        AttributeCase{"[data-empty]", true}, AttributeCase{"[data-empty='']", true},
        AttributeCase{"[data-empty^='']", false}, AttributeCase{"[DATA-EMPTY]", true},
        AttributeCase{"[data-none]", false}, AttributeCase{"[data-none='']", false}));

/// Substrings in values that repeat themselves: a search that restarts in the wrong place after a
/// partial match, or folds the case of only one side, misses them.
class AttributeSubstring : public testing::TestWithParam<AttributeCase> {};

TEST_P(AttributeSubstring, FindsPartsAfterPartialMatches) {
    Element element = Make("a", {{"data-v", "aabaabaaaB-abcabd"}});
    const auto list = Parse(GetParam().selector);
    ASSERT_TRUE(list.has_value()) << GetParam().selector;
    EXPECT_EQ(MatchSelectorList(*list, element, {}).has_value(), GetParam().matches)
        << GetParam().selector;
}

INSTANTIATE_TEST_SUITE_P(Borders, AttributeSubstring,
                         testing::Values(AttributeCase{"[data-v*=aab]", true},
                                         AttributeCase{"[data-v*=aabaaa]", true},
                                         AttributeCase{"[data-v*=baaaB]", true},
                                         AttributeCase{"[data-v*=aaab]", false},
                                         AttributeCase{"[data-v*=aaab i]", true},
                                         AttributeCase{"[data-v*='AAAB-ABC' i]", true},
                                         AttributeCase{"[data-v*=abcabd]", true},
                                         AttributeCase{"[data-v*=abcabc]", false},
                                         AttributeCase{"[data-v*=aabaabaaaB-abcabd]", true},
                                         AttributeCase{"[data-v*=aabaabaaaB-abcabdx]", false},
                                         AttributeCase{"[data-v*=aabaabaaab]", false},
                                         AttributeCase{"[data-v*=aabaabaaab i]", true}));

// ---- Quirks mode ----

TEST(SelectorQuirks, ClassesAndIdsIgnoreCaseOnlyInQuirksMode) {
    Page page;
    const InteractionState state = StateOf(State::Plain, page.a);
    for (const char* selector : {".X", "#Y", "p#Y", ".x.X"}) {
        const auto list = Parse(selector);
        ASSERT_TRUE(list.has_value());
        Element& subject = selector[0] == '.' ? page.div : page.p;
        EXPECT_FALSE(MatchSelectorList(*list, subject, state)) << selector;
        EXPECT_TRUE(MatchSelectorList(*list, subject, state, {.quirks = true})) << selector;
    }
    // Attribute selectors on class and id keep their own rules.
    const auto attribute = Parse("[class=X]");
    ASSERT_TRUE(attribute.has_value());
    EXPECT_FALSE(MatchSelectorList(*attribute, page.div, state, {.quirks = true}));
}

// ---- Bounds ----

std::string Nested(int depth, std::string_view inner) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += ":is(";
    text += inner;
    text.append(static_cast<std::size_t>(depth), ')');
    return text;
}

TEST(SelectorBounds, NestingBeyondTheBoundMakesTheListInvalid) {
    Page page;
    const auto sixteen = Parse(Nested(16, "a"));
    ASSERT_TRUE(sixteen.has_value());
    EXPECT_TRUE(MatchSelectorList(*sixteen, page.a, {}));
    // Even inside a forgiving list, and however deep the input goes.
    EXPECT_FALSE(Parse(Nested(17, "a")).has_value());
    EXPECT_FALSE(Parse("a, :is(b, " + Nested(17, "a") + ")").has_value());
    EXPECT_FALSE(Parse(Nested(100000, "a")).has_value());
    EXPECT_FALSE(Parse(":not(" + Nested(16, "a") + ")").has_value());
    EXPECT_FALSE(Parse(":nth-child(1 of " + Nested(16, "a") + ")").has_value());
}

TEST(SelectorBounds, ComplexSelectorsOfAtMost256Compounds) {
    Page page;
    std::string chain = "*";
    for (int i = 1; i < 256; ++i) chain += i % 2 ? " ~ *" : " *";
    const auto longest = Parse(chain);
    ASSERT_TRUE(longest.has_value());
    EXPECT_FALSE(MatchSelectorList(*longest, page.a, {}));
    EXPECT_FALSE(Parse(chain + " a").has_value());
    EXPECT_FALSE(Parse(":is(" + chain + " a), a").has_value());
}

/// A body with `count` p children and the link, as the reading builds a wide page.
struct FlatPage {
    Element html = Make("html"), body = Make("body");
    std::vector<Element> children;
    explicit FlatPage(std::size_t count) : children(count, Make("p")) {
        children.push_back(Make("a", {{"href", "x"}}));
        Page::Adopt(html, {&body});
        for (Element& child : children) {
            child.parent = &body;
            body.children.push_back(&child);
        }
    }
    FlatPage(const FlatPage&) = delete;
    FlatPage& operator=(const FlatPage&) = delete;
};

struct NestedOfCase {
    std::size_t children;
    const char* selector;
    bool matches;
};

/// "of S" nested in "of S" inside :has(): each level counts over the siblings, which must not
/// multiply the levels' costs; the answers are those of counting by hand.
TEST(SelectorBounds, NestedOfListsAnswerWithoutMultiplyingTheirCosts) {
    const NestedOfCase cases[] = {
        {300,
         "body:has(> :nth-child(300 of :nth-child(n of :nth-child(n of :nth-child(n of "
         ":nth-child(n of *))))))",
         true},
        {300,
         "body:has(> :nth-child(302 of :nth-child(n of :nth-child(n of :nth-child(n of "
         ":nth-child(n of *))))))",
         false},
        // Every other p, then every other of those: the 75th and last of them is the 297th child.
        {300, "body:has(> :nth-child(75 of :nth-child(odd of :nth-child(odd of p))))", true},
        {300, "body:has(> :nth-child(76 of :nth-child(odd of :nth-child(odd of p))))", false},
        {300, "body:has(> :nth-child(2 of :nth-child(n+299 of p)))", true},
        {300, "body:has(> :nth-last-child(1 of :nth-last-child(n+2 of *)))", true},
        {300, "body:has(> :nth-last-child(300 of :nth-last-child(n+2 of *)))", true},
        {300, "body:has(> :nth-last-child(301 of :nth-last-child(n+2 of *)))", false},
    };
    for (const NestedOfCase& c : cases) {
        FlatPage page(c.children);
        const auto list = Parse(c.selector);
        ASSERT_TRUE(list.has_value()) << c.selector;
        MatchBudget budget;
        EXPECT_EQ(MatchSelectorList(*list, page.body, {}, {.budget = &budget}).has_value(),
                  c.matches)
            << c.selector;
        EXPECT_FALSE(budget.cut) << c.selector;
    }
}

TEST(SelectorBounds, MatchingStopsWhenTheReadingsStepsAreSpent) {
    FlatPage page(1000);
    const auto last = Parse("body:has(> a:last-child)");
    ASSERT_TRUE(last.has_value());
    // Looking for the link takes a step per child; the budget runs out on the way.
    MatchBudget small{.steps = 500};
    EXPECT_FALSE(MatchSelectorList(*last, page.body, {}, {.budget = &small}));
    EXPECT_TRUE(small.cut);
    // Once spent, even the simplest selector fails, so the cut shows in the answer and the note.
    const auto body = Parse("body");
    EXPECT_FALSE(MatchSelectorList(*body, page.body, {}, {.budget = &small}));
    MatchBudget enough{.steps = 5000};
    EXPECT_TRUE(MatchSelectorList(*last, page.body, {}, {.budget = &enough}));
    EXPECT_FALSE(enough.cut);
    EXPECT_LT(enough.steps, 5000u - 1000u);
    // Searching a long value costs steps in proportion to its length.
    Element element = Make("a", {{"title", std::string(100000, 'a')}});
    const auto substring = Parse("[title*=b i]");
    MatchBudget searching{.steps = 1000};
    EXPECT_FALSE(MatchSelectorList(*substring, element, {}, {.budget = &searching}));
    EXPECT_TRUE(searching.cut);
}

// ---- Many siblings ----

/// html > body > [section.s > [div, p, span], 1000 x p, a]: the loops over earlier siblings and
/// ancestors must neither stop too early nor miss a candidate.
struct WidePage {
    Element html = Make("html"), body = Make("body");
    Element section = Make("section", {{"class", "s"}});
    Element div = Make("div"), p = Make("p"), span = Make("span"), a = Make("a");
    std::vector<Element> paragraphs;

    WidePage() : paragraphs(1000, Make("p")) {
        Page::Adopt(html, {&body});
        Page::Adopt(section, {&div, &p, &span});
        std::vector<Element*> children{&section};
        for (Element& e : paragraphs) children.push_back(&e);
        children.push_back(&a);
        Page::Adopt(body, children);
        paragraphs[500].attributes.push_back({"id", "mid"});
    }
    WidePage(const WidePage&) = delete;
    WidePage& operator=(const WidePage&) = delete;
};

TEST(SelectorSiblings, LoopsOverManySiblingsFindEveryCandidate) {
    WidePage page;
    const struct {
        const char* selector;
        Element* subject;
        bool matches;
    } cases[] = {
        {"section ~ a", &page.a, true},
        {"section ~ p ~ a", &page.a, true},
        {"div ~ p ~ a", &page.a, false},
        {"#mid ~ p ~ a", &page.a, true},
        {"#mid + p ~ a", &page.a, true},
        {"p + #mid ~ p ~ a", &page.a, true},
        {"#mid + #mid ~ a", &page.a, false},
        {"section + p ~ p + a", &page.a, true},
        {".s + #mid ~ a", &page.a, false},
        {":nth-child(502 of *) ~ a", &page.a, true},
        {":nth-child(501 of p) ~ a", &page.a, true},
        {":nth-child(1001 of p) ~ a", &page.a, false},
        {"p:nth-last-child(2) + a:last-child", &page.a, true},
        {"body > section ~ a", &page.a, true},
        {"html > section ~ a", &page.a, false},
        {"body section ~ p ~ a", &page.a, true},
        {".s div ~ span", &page.span, true},
        {"body > div ~ span", &page.span, false},
        {"body div ~ span", &page.span, true},
        {".s > div + p + span", &page.span, true},
        {"section ~ p div ~ span", &page.span, false},
        {"body > * > div ~ span", &page.span, true},
        {"html > * > div ~ span", &page.span, false},
        {"html * div ~ span", &page.span, true},
        {"html > * span", &page.span, true},
        {"html > * > * > span", &page.span, true},
        {"p ~ section span", &page.span, false},
        {":not(div) ~ span", &page.span, true},
        {"body:only-child", &page.body, true},
        {"span:only-child", &page.span, false},
        {":not(div, p) ~ span", &page.span, false},
    };
    for (const auto& c : cases) {
        const auto list = Parse(c.selector);
        ASSERT_TRUE(list.has_value()) << c.selector;
        EXPECT_EQ(MatchSelectorList(*list, *c.subject, {}).has_value(), c.matches) << c.selector;
    }
}

// ---- Forms, languages, emptiness ----

/// html[lang=en-US] > body > [x-foo, inputs, select, textareas, fieldset, divs, progress, radio
/// buttons, button, a]: the expectations are what Chromium matched on the same markup.
struct FormPage {
    Element html = Make("html", {{"lang", "en-US"}}), body = Make("body");
    std::vector<Element> children;
    std::vector<std::string> names;

    FormPage() {
        const auto add = [&](std::string name, Element element) {
            names.push_back(std::move(name));
            children.push_back(std::move(element));
        };
        add("x-foo", Make("x-foo"));
        add("i1", Make("input", {{"placeholder", "p"}}));
        add("i2", Make("input", {{"placeholder", "p"}, {"value", "v"}}));
        add("i3", Make("input", {{"type", "checkbox"}, {"checked", ""}}));
        add("i4", Make("input", {{"type", "RADIO"}, {"checked", ""}, {"disabled", ""}}));
        add("i5", Make("input", {{"type", "submit"}, {"required", ""}}));
        add("s1", Make("select", {{"required", ""}}));
        add("t1", Make("textarea", {{"readonly", ""}}));
        add("t2", Make("textarea", {{"placeholder", "x"}}));
        add("f1", Make("fieldset", {{"disabled", ""}}));
        add("d1", Make("div", {{"contenteditable", ""}}));
        add("d2", Make("div", {{"contenteditable", "false"}}));
        add("i6", Make("input", {{"type", "color"}}));
        add("i7", Make("input", {{"type", "hidden"}, {"required", ""}}));
        add("p1", Make("progress"));
        add("r1", Make("input", {{"type", "radio"}, {"name", "g"}}));
        add("r2", Make("input", {{"type", "radio"}, {"name", "g"}, {"checked", ""}}));
        add("r3", Make("input", {{"type", "radio"}}));
        add("r4", Make("input", {{"type", "radio"}, {"name", "h"}}));
        add("e1", Make("input", {{"type", "email"}, {"required", ""}, {"value", ""}}));
        add("b1", Make("button"));
        add("a1", Make("a", {{"href", "x"}, {"lang", ""}}));
        children.back().isLink = true;
        children.back().hasText = true;
        std::vector<Element*> pointers;
        for (Element& child : children) pointers.push_back(&child);
        Page::Adopt(html, {&body});
        Page::Adopt(body, pointers);
    }
    FormPage(const FormPage&) = delete;
    FormPage& operator=(const FormPage&) = delete;

    std::string matching(const SelectorList& list) const {
        std::string found;
        const auto note = [&](const Element& e, std::string_view name) {
            if (!MatchSelectorList(list, e, {})) return;
            if (!found.empty()) found += ' ';
            found += name;
        };
        note(html, "html");
        note(body, "body");
        for (std::size_t i = 0; i < children.size(); ++i) note(children[i], names[i]);
        return found;
    }
};

TEST(SelectorForms, MatchWhatChromiumMatchesOnTheSameMarkup) {
    const struct {
        const char* selector;
        const char* expected;
    } cases[] = {
        {":lang(en)",
         "html body x-foo i1 i2 i3 i4 i5 s1 t1 t2 f1 d1 d2 i6 i7 p1 r1 r2 r3 r4 e1 b1"},
        {":lang(EN-us)",
         "html body x-foo i1 i2 i3 i4 i5 s1 t1 t2 f1 d1 d2 i6 i7 p1 r1 r2 r3 r4 e1 b1"},
        {":lang(e)", ""},
        {":read-write", "i1 i2 t2 d1 e1"},
        {":read-only", "html body x-foo i3 i4 i5 s1 t1 f1 d2 i6 i7 p1 r1 r2 r3 r4 b1 a1"},
        {":defined", "html body i1 i2 i3 i4 i5 s1 t1 t2 f1 d1 d2 i6 i7 p1 r1 r2 r3 r4 e1 b1 a1"},
        {":placeholder-shown", "i1 t2"},
        {":checked", "i3 i4 r2"},
        {":disabled", "i4 f1"},
        {":enabled", "i1 i2 i3 i5 s1 t1 t2 i6 i7 r1 r2 r3 r4 e1 b1"},
        {":required", "s1 e1"},
        {":optional", "i1 i2 i3 i4 i5 t1 t2 i6 i7 r1 r2 r3 r4 b1"},
        {":empty", "x-foo i1 i2 i3 i4 i5 s1 t1 t2 f1 d1 d2 i6 i7 p1 r1 r2 r3 r4 e1 b1"},
        {":dir(ltr)",
         "html body x-foo i1 i2 i3 i4 i5 s1 t1 t2 f1 d1 d2 i6 i7 p1 r1 r2 r3 r4 e1 b1 a1"},
        {":dir(rtl)", ""},
        {":target, :host, :host(*), :autofill, :modal, :popover-open, :fullscreen", ""},
        {":checked ~ :disabled + *", "i5 d1"},
        {":valid", "i1 i2 i3 i5 t2 f1 i6 r1 r2 r3 r4 b1"},
        {":invalid", "s1 e1"},
        {":indeterminate", "p1 r3 r4"},
        {":has(> a)", "body"},
        {":has(a)", "html body"},
        {":has(+ :disabled)", "i3 t2"},
        {":has(~ [href])", "x-foo i1 i2 i3 i4 i5 s1 t1 t2 f1 d1 d2 i6 i7 p1 r1 r2 r3 r4 e1 b1"},
        {"body:has(> :invalid) > :checked", "i3 i4 r2"},
        {":has(> x-foo + input)", "body"},
        {"html:has(> body > a)", "html"},
        {":not(:has(*))", "x-foo i1 i2 i3 i4 i5 s1 t1 t2 f1 d1 d2 i6 i7 p1 r1 r2 r3 r4 e1 b1 a1"},
    };
    FormPage page;
    for (const auto& c : cases) {
        const auto list = Parse(c.selector);
        ASSERT_TRUE(list.has_value()) << c.selector;
        EXPECT_EQ(page.matching(*list), c.expected) << c.selector;
    }
}

TEST(SelectorForms, DirectionAndEditingFollowTheNearestAttribute) {
    FormPage page;
    page.body.attributes.push_back({"dir", "RTL"});
    page.body.attributes.push_back({"contenteditable", "true"});
    page.children[0].attributes.push_back({"dir", "ltr"});
    const auto rtl = Parse(":dir(rtl)");
    const auto editable = Parse("body > :read-write");
    ASSERT_TRUE(rtl && editable);
    EXPECT_EQ(page.matching(*rtl),
              "body i1 i2 i3 i4 i5 s1 t1 t2 f1 d1 d2 i6 i7 p1 r1 r2 r3 r4 e1 b1 a1");
    // Inputs and text areas keep their own rules; d2 says false for itself.
    EXPECT_EQ(page.matching(*editable), "x-foo i1 i2 s1 t2 f1 d1 p1 e1 b1 a1");
}

}  // namespace
}  // namespace colvane::css
