#include "page_style/custom_properties.h"
#include "tests/cascade_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace colvane::css {
namespace {

using namespace cascade_fixture;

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

/// Values written back for comparison: idents and functions, whitespace as one space.
std::string Text(std::span<const ComponentValue> values) {
    std::string text;
    for (const ComponentValue& value : values) {
        if (value.is(TokenType::Whitespace)) {
            text += ' ';
        } else if (value.kind == ComponentValue::Kind::Function) {
            text += std::string(value.token.value) + "(" + Text(value.children) + ")";
        } else {
            text += value.token.value;
        }
    }
    return text;
}

/// One element's custom properties, declared in a style attribute's syntax, resolved over its
/// parent's.
class ElementProperties {
  public:
    ElementProperties(const std::string& declarations, const ElementProperties* parent)
        : text_(declarations) {
        parsed_ = ParseDeclarationList(ParseComponentValues(text_, arena_));
        classified_ = detail::ClassifyAll(parsed_, false);
        detail::ElementDeclarations candidates;
        for (std::uint32_t i = 0; i < classified_.size(); ++i) {
            candidates.Add(classified_[i], detail::PriorityOf({.order = i}, 1),
                           ColorOrigin::StyleSheet, false);
        }
        substitution_.emplace(candidates, parent ? parent->substitution_->computed() : nullptr);
    }

    /// The computed value of `name`, "<invalid>" for the guaranteed-invalid value.
    [[nodiscard]] std::string Value(std::string_view name) const {
        const detail::CustomValue* value = substitution_->computed()->Find(name);
        return value ? Text(value->values) : "<invalid>";
    }

    /// `value` with its var() replaced, "<invalid>" when it is invalid at computed-value time.
    std::string Substitute(const std::string& value) {
        texts_.push_back(std::make_unique<std::string>(value));
        const std::optional<ComponentValues> substituted =
            substitution_->Substitute(ParseComponentValues(*texts_.back(), arena_));
        return substituted ? Text(*substituted) : "<invalid>";
    }

  private:
    std::string text_;
    TextArena arena_;
    std::vector<std::unique_ptr<std::string>> texts_;
    std::vector<Declaration> parsed_;
    std::vector<detail::CascadeDeclaration> classified_;
    std::optional<detail::Substitution> substitution_;
};

struct SubstitutionCase {
    const char* name;
    const char* parent;  // the parent's declarations
    const char* own;
    std::vector<const char*> names;
    const char* expected;  // the names' values joined by " | "
};

void PrintTo(const SubstitutionCase& c, std::ostream* out) { *out << c.name; }

class SubstitutionTest : public testing::TestWithParam<SubstitutionCase> {};

TEST_P(SubstitutionTest, ComputesCustomProperties) {
    const SubstitutionCase& c = GetParam();
    const ElementProperties parent(c.parent, nullptr);
    const ElementProperties element(c.own, &parent);
    std::string values;
    for (const char* name : c.names) {
        if (name != c.names.front()) values += " | ";
        values += element.Value(name);
    }
    EXPECT_EQ(values, c.expected) << c.own;
}

INSTANTIATE_TEST_SUITE_P(
    Properties, SubstitutionTest,
    testing::Values(
        SubstitutionCase{"Plain", "", "--a: x y", {"--a"}, "x y"},
        SubstitutionCase{"Reference", "", "--a: f(var(--b)); --b: x", {"--a"}, "f(x)"},
        SubstitutionCase{"NestedFallbacks", "", "--a: var(--m,var(--n,w))", {"--a"}, "w"},
        SubstitutionCase{"MissingWithoutFallback", "", "--a: x var(--m)", {"--a"}, "<invalid>"},
        SubstitutionCase{"EmptyIsAValue", "", "--e:; --a: var(--e)", {"--e", "--a"}, " | "},
        SubstitutionCase{
            "Cycle", "", "--a: var(--b); --b: var(--a)", {"--a", "--b"}, "<invalid> | <invalid>"},
        SubstitutionCase{"CycleDespiteFallbacks",
                         "",
                         "--a: var(--b,x); --b: var(--a,y)",
                         {"--a", "--b"},
                         "<invalid> | <invalid>"},
        SubstitutionCase{"SelfReference", "", "--a: var(--a,x)", {"--a"}, "<invalid>"},
        SubstitutionCase{"ReferenceToCycleTakesFallback",
                         "",
                         "--a: var(--b); --b: var(--a); --c: var(--a,z)",
                         {"--c"},
                         "z"},
        SubstitutionCase{"ReferenceToCycleWithoutFallback",
                         "",
                         "--a: var(--b); --b: var(--a); --c: var(--a)",
                         {"--c"},
                         "<invalid>"},
        SubstitutionCase{"CycleLeavesOthers",
                         "",
                         "--a: var(--b); --b: var(--a); --c: f(var(--d)); --d: x",
                         {"--c", "--d"},
                         "f(x) | x"},
        SubstitutionCase{"UnusedFallbackMakesNoCycle",
                         "",
                         "--x: q; --a: var(--x,var(--b)); --b: var(--a)",
                         {"--a", "--b"},
                         "q | q"},
        SubstitutionCase{
            "Inherited", "--p: x; --q: y", "--c: var(--p) var(--q)", {"--c", "--p"}, "x y | x"},
        SubstitutionCase{"OwnOverInherited", "--p: x", "--p: y; --c: var(--p)", {"--c"}, "y"},
        SubstitutionCase{"InitialIsGuaranteedInvalid",
                         "--p: x",
                         "--p: initial; --c: var(--p,z)",
                         {"--p", "--c"},
                         "<invalid> | z"},
        SubstitutionCase{"InheritKeyword", "--p: x", "--p: inherit", {"--p"}, "x"},
        SubstitutionCase{"ParentsCycleStaysInvalid",
                         "--a: var(--b); --b: var(--a)",
                         "--c: var(--a,z)",
                         {"--a", "--c"},
                         "<invalid> | z"}),
    [](const testing::TestParamInfo<SubstitutionCase>& param) {
        return std::string(param.param.name);
    });

TEST(SubstituteTest, ReplacesVarInAValue) {
    ElementProperties element("--a: x; --b: var(--a) var(--a); --c: var(--c)", nullptr);
    EXPECT_EQ(element.Substitute("f(var(--b)) y"), "f(x x) y");
    EXPECT_EQ(element.Substitute("var(--m,var(--a))"), "x");
    EXPECT_EQ(element.Substitute("var(--c,z)"), "z");
    EXPECT_EQ(element.Substitute("var(--m)"), "<invalid>");
    EXPECT_EQ(element.Substitute("x var(m)"), "<invalid>");
}

}  // namespace
}  // namespace colvane::css
