#include "page_style/css_parser.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace colvane::css {
namespace {

/// Component values written back as CSS-like text: blocks and functions with their brackets,
/// strings in double quotes, a bad string or url as <badstr> / <badurl>.
void Write(std::ostream& out, std::span<const ComponentValue> values) {
    for (const ComponentValue& v : values) {
        const Token& t = v.token;
        if (v.kind == ComponentValue::Kind::Function) {
            out << t.value << '(';
            Write(out, v.children);
            out << ')';
            continue;
        }
        if (v.kind == ComponentValue::Kind::Block) {
            const char* brackets = t.type == TokenType::LeftCurly    ? "{}"
                                   : t.type == TokenType::LeftSquare ? "[]"
                                                                     : "()";
            out << brackets[0];
            Write(out, v.children);
            out << brackets[1];
            continue;
        }
        switch (t.type) {
            case TokenType::AtKeyword: out << '@' << t.value; break;
            case TokenType::Hash: out << '#' << t.value; break;
            case TokenType::String: out << '"' << t.value << '"'; break;
            case TokenType::BadString: out << "<badstr>"; break;
            case TokenType::Url: out << "url(" << t.value << ')'; break;
            case TokenType::BadUrl: out << "<badurl>"; break;
            case TokenType::Number: out << t.number; break;
            case TokenType::Percentage: out << t.number << '%'; break;
            case TokenType::Dimension: out << t.number << t.unit; break;
            case TokenType::Whitespace: out << ' '; break;
            case TokenType::Cdo: out << "<!--"; break;
            case TokenType::Cdc: out << "-->"; break;
            case TokenType::Colon: out << ':'; break;
            case TokenType::Semicolon: out << ';'; break;
            case TokenType::Comma: out << ','; break;
            case TokenType::RightSquare: out << ']'; break;
            case TokenType::RightParen: out << ')'; break;
            case TokenType::RightCurly: out << '}'; break;
            default: out << t.value; break;  // ident, delim
        }
    }
}

std::string Text(std::span<const ComponentValue> values) {
    std::ostringstream out;
    Write(out, values);
    return out.str();
}

/// Rules as "prelude{block}", at-rules as "@name prelude{block}" or "@name prelude;", joined by
/// " | ".
std::string Describe(const std::vector<Rule>& rules) {
    std::ostringstream out;
    for (const Rule& rule : rules) {
        if (out.tellp() > 0) out << " | ";
        if (rule.kind == Rule::Kind::At) out << '@' << rule.name;
        Write(out, rule.prelude);
        if (rule.hasBlock) {
            out << '{';
            Write(out, rule.block);
            out << '}';
        } else {
            out << ';';
        }
    }
    return out.str();
}

std::string Describe(const std::vector<Declaration>& declarations) {
    std::ostringstream out;
    for (const Declaration& d : declarations) {
        if (out.tellp() > 0) out << " | ";
        out << d.name << ':';
        Write(out, d.value);
        if (d.important) out << " !important";
    }
    return out.str();
}

struct ParseCase {
    std::string_view css;
    std::string_view expected;
};

class StyleSheetTest : public testing::TestWithParam<ParseCase> {};

TEST_P(StyleSheetTest, GivesTheStandardsRules) {
    const StyleSheet sheet = ParseStyleSheet(std::string(GetParam().css));
    EXPECT_EQ(Describe(sheet.rules), GetParam().expected) << GetParam().css;
}

INSTANTIATE_TEST_SUITE_P(Rules, StyleSheetTest, testing::Values(
    ParseCase{"a{color:red}", "a{color:red}"},
    ParseCase{" a , b { color : red } c{}", "a , b { color : red } | c{}"},
    ParseCase{"a { b { c } } d{}", "a { b { c } } | d{}"},
    ParseCase{"a[x='}'] {} b{}", "a[x=\"}\"] {} | b{}"},
    ParseCase{"a { color: red", "a { color: red}"},
    ParseCase{"a { f(}) } b{}", "a { f(}) } | b{}"},
    ParseCase{"<!-- a{} --> b{} <!--", "a{} | b{}"},
    ParseCase{";a{}", ";a{}"}));

// What is dropped and what survives a mistake.
INSTANTIATE_TEST_SUITE_P(Recovery, StyleSheetTest, testing::Values(
    // A qualified rule that meets the end of the sheet before its block is dropped.
    ParseCase{"a{x:1} b", "a{x:1}"},
    ParseCase{"a{x:1} b(", "a{x:1}"},
    // A stray "}" at the top level joins the next rule's prelude, which no selector accepts.
    ParseCase{"} a{x:1} b{y:2}", "} a{x:1} | b{y:2}"},
    ParseCase{"a{x:1}} b{y:2}", "a{x:1} | } b{y:2}"},
    // A prelude shaped like a custom property is no rule; its block goes with it.
    ParseCase{"--x: {a} b{}", "b{}"},
    ParseCase{"--x:hover{} b{}", "b{}"}));

INSTANTIATE_TEST_SUITE_P(AtRules, StyleSheetTest, testing::Values(
    ParseCase{"@import 'x.css' screen; a{}", "@import \"x.css\" screen; | a{}"},
    ParseCase{"@import url(x.css)", "@import url(x.css);"},
    ParseCase{"@media screen { a { color: red } } b{}", "@media screen { a { color: red } } | b{}"},
    ParseCase{"@foo bar { a { } } b{}", "@foo bar { a { } } | b{}"},
    ParseCase{"@foo; b{}", "@foo; | b{}"},
    ParseCase{"@foo (;) [{] ; b{}", "@foo (;) [{] ; b{}}];"},
    ParseCase{"@media screen { a { color: red } ", "@media screen { a { color: red } }"},
    ParseCase{"@layer a, b;@layer{}", "@layer a, b; | @layer{}"}));

class DeclarationsTest : public testing::TestWithParam<ParseCase> {};

TEST_P(DeclarationsTest, GivesTheValidDeclarations) {
    const StyleSheet sheet = ParseStyleSheet("x{" + std::string(GetParam().css) + "}");
    ASSERT_EQ(sheet.rules.size(), 1u);
    EXPECT_EQ(Describe(ParseDeclarationList(sheet.rules[0].block)), GetParam().expected)
        << GetParam().css;
}

INSTANTIATE_TEST_SUITE_P(Declarations, DeclarationsTest, testing::Values(
    ParseCase{"color:red", "color:red"},
    ParseCase{" color : red ; background : url(a;b) ;;", "color:red | background:url(a;b)"},
    ParseCase{"Color:RED", "Color:RED"},
    ParseCase{"color: (a;b) f(;); x: 'y;z'", "color:(a;b) f(;) | x:\"y;z\""},
    ParseCase{"color: rgb(1 2 3)", "color:rgb(1 2 3)"},
    ParseCase{"--x: {a} b; --y:;--z: 1 ", "--x:{a} b | --y: | --z:1"},
    ParseCase{"foo: {a}", "foo:{a}"}));

INSTANTIATE_TEST_SUITE_P(Important, DeclarationsTest, testing::Values(
    ParseCase{"color: red !important", "color:red !important"},
    ParseCase{"color: red!IMPORTANT ", "color:red !important"},
    ParseCase{"color: red ! Important", "color:red !important"},
    ParseCase{"color: red !important x", "color:red !important x"},
    ParseCase{"color: red important", "color:red important"},
    ParseCase{"color: red !imp", "color:red !imp"},
    ParseCase{"color: red !\\69mportant", "color:red !important"},
    ParseCase{"color: !important", "color: !important"},
    ParseCase{"color: red !important !important", "color:red !important !important"}));

// An invalid declaration is dropped up to the next ";" at its own nesting level; nested rules and
// at-rules are skipped whole, and the declarations after them still count.
INSTANTIATE_TEST_SUITE_P(Recovery, DeclarationsTest, testing::Values(
    ParseCase{"color: red; junk; background: blue", "color:red | background:blue"},
    ParseCase{"color red; background: blue", "background:blue"},
    ParseCase{"12px; x: y", "x:y"},
    ParseCase{"x (;); y: z", "y:z"},
    ParseCase{":x; y: z", "y:z"},
    ParseCase{"color: {a;b} x; y: z", "y:z"},
    ParseCase{"a:hover { color: blue } color: green", "color:green"},
    ParseCase{"& .b { color: blue } color: green", "color:green"},
    ParseCase{".b { color: blue; } ; color: green", "color:green"},
    ParseCase{"@media screen { color: blue } color: green", "color:green"},
    ParseCase{"@foo; color: green", "color:green"},
    ParseCase{"@foo x color: blue; color: green", "color:green"},
    ParseCase{"--x:hover { color: blue } ; color: green", "--x:hover { color: blue } | color:green"},
    ParseCase{"color: red; div", "color:red"}));

std::string Describe(const BlockContents& contents) {
    std::ostringstream out;
    out << Describe(contents.declarations);
    for (const BlockContents::NestedRule& nested : contents.rules) {
        out << " || " << nested.declarationsBefore << ": " << Describe(std::vector{nested.rule});
    }
    return out.str();
}

class BlockContentsTest : public testing::TestWithParam<ParseCase> {};

TEST_P(BlockContentsTest, KeepsNestedRulesInPlace) {
    const StyleSheet sheet = ParseStyleSheet("x{" + std::string(GetParam().css) + "}");
    ASSERT_EQ(sheet.rules.size(), 1u);
    EXPECT_EQ(Describe(ParseBlockContents(sheet.rules[0].block)), GetParam().expected)
        << GetParam().css;
}

INSTANTIATE_TEST_SUITE_P(Nesting, BlockContentsTest, testing::Values(
    ParseCase{"color: red", "color:red"},
    ParseCase{"color: red; a:hover {color: blue} color: green",
              "color:red | color:green || 1: a:hover {color: blue}"},
    ParseCase{"& .b { color: blue } color: green", "color:green || 0: & .b { color: blue }"},
    ParseCase{"@media screen { color: blue } color: green; @layer x;",
              "color:green || 0: @media screen { color: blue } || 1: @layer x;"},
    ParseCase{".b { color: blue; } ; color: green", "color:green || 0: .b { color: blue; }"},
    ParseCase{"color red; x: y", "x:y"},
    ParseCase{"a:hover { color: blue } color: green; b{}", "color:green || 0: a:hover { color: blue } || 1: b{}"},
    ParseCase{"--x:hover { color: blue } ; color: green", "--x:hover { color: blue } | color:green"}));

TEST(BlockContentsTest, NestedAtRuleBlocksAreBlockContentsToo) {
    const StyleSheet sheet = ParseStyleSheet("x{ @media screen { color: blue; &:hover { color: red } } }");
    const BlockContents outer = ParseBlockContents(sheet.rules.at(0).block);
    ASSERT_EQ(outer.rules.size(), 1u);
    EXPECT_EQ(Describe(ParseBlockContents(outer.rules[0].rule.block)),
              "color:blue || 1: &:hover { color: red }");
}

TEST(RuleListTest, ParsesTheBlockOfAnAtRuleAsRules) {
    const StyleSheet sheet = ParseStyleSheet("@media x { a{} ; b{} <!-- c{} @m; d }");
    ASSERT_EQ(sheet.rules.size(), 1u);
    EXPECT_EQ(Describe(ParseRuleList(sheet.rules[0].block)), "a{} | ; b{} | <!-- c{} | @m;");
}

TEST(ComponentValuesTest, BuildsBlocksAndFunctionsOfText) {
    TextArena arena;
    const ComponentValues values = ParseComponentValues(" a (b [c]) f(d, \\65) }", arena);
    EXPECT_EQ(Text(values), " a (b [c]) f(d, e) }");
    EXPECT_EQ(Text(TrimWhitespace(values)), "a (b [c]) f(d, e) }");
    EXPECT_TRUE(TrimWhitespace(ParseComponentValues("  ", arena)).empty());
}

int Depth(const ComponentValues& values) {
    int deepest = 0;
    for (const ComponentValue& v : values) deepest = std::max(deepest, 1 + Depth(v.children));
    return deepest;
}

TEST(NestingTest, DeepNestingIsBoundedAndTheSheetGoesOn) {
    // Far deeper than the bound: the parser neither recurses into it nor loses its place.
    for (std::string_view open : {"(", "[", "{", "f("}) {
        std::string css = "a{";
        const std::string close = open == "[" ? "]" : open == "{" ? "}" : ")";
        for (int i = 0; i < 100000; ++i) css += open;
        css += "]})";  // closers of the wrong kind are only tokens inside
        for (int i = 0; i < 100000; ++i) css += close;
        css += "} b{c:d}";
        const StyleSheet sheet = ParseStyleSheet(css);
        ASSERT_EQ(sheet.rules.size(), 2u) << open;
        EXPECT_LE(Depth(sheet.rules[0].block), 257) << open;
        EXPECT_GE(Depth(sheet.rules[0].block), 250) << open;
        EXPECT_EQ(Describe(ParseDeclarationList(sheet.rules[1].block)), "c:d") << open;
    }
}

TEST(NestingTest, UnclosedDeepNestingEndsAtTheEndOfText) {
    TextArena arena;
    const ComponentValues values = ParseComponentValues(std::string(200000, '('), arena);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_LE(Depth(values), 257);
}

TEST(ValueBoundTest, SheetEndsWhereItsValuesRunOut) {
    // "a{b:c}" is two values at the top (a, the block) and three inside (b, :, c); a block that
    // the bound cuts keeps what it had.
    const std::string css = "a{b:c} d{e:f} g{h:i}";
    struct Case {
        std::size_t maxValues;
        std::size_t rules;
        bool cut;
    };
    for (const Case& c : {Case{100, 3, false}, Case{15, 3, false}, Case{14, 3, true},
                          Case{10, 2, true}, Case{5, 1, true}, Case{0, 0, true}}) {
        const StyleSheet sheet = ParseStyleSheet(css, c.maxValues);
        EXPECT_EQ(sheet.rules.size(), c.rules) << c.maxValues;
        EXPECT_EQ(sheet.cut, c.cut) << c.maxValues;
    }
}

TEST(ValueBoundTest, TextOfSeparatorsStaysWithinTheBound) {
    // One value a byte, the costliest text there is: it stops at the bound, not at the end.
    const StyleSheet sheet = ParseStyleSheet("a" + std::string(5000, ';') + "{}", 1000);
    EXPECT_TRUE(sheet.cut);
    EXPECT_TRUE(sheet.rules.empty());
    EXPECT_FALSE(ParseStyleSheet("a" + std::string(5000, ';') + "{}").cut);
}

TEST(ValueBoundTest, SeparatorsInABlockCostNextToNothing) {
    // Empty declarations say nothing: however many there are, the block keeps one of them.
    for (const std::string separator : {";", "; ", " ;", ";/**/ ", "; /**/ "}) {
        std::string css = "a{color:red";
        for (int i = 0; i < 5000; ++i) css += separator;
        const StyleSheet sheet = ParseStyleSheet(css + "x:y}", 20);
        EXPECT_FALSE(sheet.cut) << separator;
        ASSERT_EQ(sheet.rules.size(), 1u) << separator;
        EXPECT_EQ(Describe(ParseDeclarationList(sheet.rules[0].block)), "color:red | x:y")
            << separator;
    }
}

TEST(StyleSheetTest, ViewsStayValidWhenTheSheetMoves) {
    StyleSheet sheet = ParseStyleSheet("a\\62 { color: \\72 ed }");
    StyleSheet moved = std::move(sheet);
    ASSERT_EQ(moved.rules.size(), 1u);
    EXPECT_EQ(Describe(moved.rules), "ab{ color: red }");
}

}  // namespace
}  // namespace colvane::css
