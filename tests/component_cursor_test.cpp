#include "page_style/component_cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace colvane::css {
namespace {

/// Values as text: whitespace as "_", a function or "(" block with its contents.
std::string Text(std::span<const ComponentValue> values) {
    std::string text;
    for (const ComponentValue& v : values) {
        if (v.is(TokenType::Whitespace)) {
            text += '_';
        } else if (v.kind == ComponentValue::Kind::Token) {
            text += v.is(TokenType::Comma) ? std::string(",") : std::string(v.token.value);
        } else {
            text += (v.kind == ComponentValue::Kind::Function ? std::string(v.token.value) : "") +
                    "(" + Text(v.children) + ")";
        }
    }
    return text;
}

struct ListCase {
    std::string_view css;
    std::string items;  // each item's Text, joined by "|"
};

void PrintTo(const ListCase& c, std::ostream* out) { *out << '"' << c.css << '"'; }

class CommaSeparatedTest : public testing::TestWithParam<ListCase> {};

TEST_P(CommaSeparatedTest, GivesEveryItemWithoutItsWhitespace) {
    TextArena arena;
    const ComponentValues values = ParseComponentValues(GetParam().css, arena);
    std::string items;
    bool first = true;
    for (std::span<const ComponentValue> item : CommaSeparated(values)) {
        items += (first ? "" : "|") + Text(item);
        first = false;
    }
    EXPECT_EQ(items, GetParam().items) << GetParam().css;
}

INSTANTIATE_TEST_SUITE_P(Lists, CommaSeparatedTest,
                         testing::Values(ListCase{"a", "a"}, ListCase{" a  b ", "a_b"},
                                         ListCase{"a,b", "a|b"}, ListCase{" a , b ", "a|b"},
                                         ListCase{"", ""}, ListCase{" ", ""}, ListCase{",", "|"},
                                         ListCase{"a,,b", "a||b"}, ListCase{"a, ,b", "a||b"},
                                         ListCase{"a,", "a|"}, ListCase{",a", "|a"},
                                         ListCase{"f(a, b), (c,d) e", "f(a,_b)|(c,d)_e"}));

struct ReadCase {
    std::string_view css;
    std::string words;   // what next() gives until atEnd(), joined by "|"
    std::size_t count;   // remaining() at the start
    std::string values;  // what lookAhead() and advance() give, whitespace included
};

void PrintTo(const ReadCase& c, std::ostream* out) { *out << '"' << c.css << '"'; }

class ComponentCursorTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ComponentCursorTest, StepsOverWhitespaceOnlyWhereItSaysSo) {
    const ReadCase& c = GetParam();
    TextArena arena;
    const ComponentValues values = ParseComponentValues(c.css, arena);

    ComponentCursor words(values);
    EXPECT_EQ(words.remaining(), c.count) << c.css;
    std::string read;
    for (std::size_t guard = 0; !words.atEnd() && guard <= values.size(); ++guard) {
        const std::string peeked = Text({&words.peek(), 1});
        const std::string word = Text({&words.next(), 1});
        EXPECT_EQ(word, peeked) << c.css;
        read += (read.empty() ? "" : "|") + word;
    }
    EXPECT_EQ(read, c.words) << c.css;
    EXPECT_EQ(words.remaining(), 0u) << c.css;
    EXPECT_TRUE(words.next().is(TokenType::EndOfFile)) << c.css;
    EXPECT_TRUE(words.peek().is(TokenType::EndOfFile)) << c.css;

    ComponentCursor raw(values);
    std::string all;
    while (!raw.lookAhead().is(TokenType::EndOfFile)) {
        all += Text({&raw.lookAhead(), 1});
        raw.advance();
    }
    EXPECT_EQ(all, c.values) << c.css;
    EXPECT_EQ(raw.position(), values.size()) << c.css;
}

INSTANTIATE_TEST_SUITE_P(
    Reading, ComponentCursorTest,
    testing::Values(ReadCase{"", "", 0, ""}, ReadCase{"  ", "", 0, "_"}, ReadCase{"a", "a", 1, "a"},
                    ReadCase{" a ", "a", 1, "_a_"}, ReadCase{"a b", "a|b", 2, "a_b"},
                    ReadCase{"a /**/ b", "a|b", 2, "a__b"},
                    ReadCase{"f( x ) ,(y)", "f(_x_)|,|(y)", 3, "f(_x_)_,(y)"}));

TEST(ComponentCursorTest, TakesAndTriesOnlyWhatMatches) {
    TextArena arena;
    const ComponentValues values = ParseComponentValues("NOT  / (a) b", arena);
    ComponentCursor cursor(values);
    EXPECT_FALSE(cursor.takeIdent("and"));
    EXPECT_FALSE(cursor.takeDelim('/'));
    EXPECT_EQ(cursor.position(), 0u);
    EXPECT_TRUE(cursor.peekIdent("not"));
    EXPECT_TRUE(cursor.takeIdent("not"));
    EXPECT_FALSE(cursor.peekIdent("not"));
    const std::size_t afterNot = cursor.position();
    EXPECT_TRUE(cursor.takeDelim('/'));  // over the whitespace before it
    EXPECT_EQ(Text(cursor.sliceFrom(afterNot)), "_/");
    EXPECT_TRUE(cursor.skipWhitespace());
    EXPECT_FALSE(cursor.skipWhitespace());

    // A failed parse goes back to where it started; one that succeeds stays where it ended.
    const std::size_t start = cursor.position();
    const auto failed = cursor.tryParse([](ComponentCursor& c) {
        c.next();
        return c.takeIdent("a");
    });
    EXPECT_FALSE(failed);
    EXPECT_EQ(cursor.position(), start);
    const auto block = cursor.tryParse([](ComponentCursor& c) -> std::optional<std::string> {
        const ComponentValue& v = c.next();
        if (!v.isBlock(TokenType::LeftParen)) return std::nullopt;
        return Text(v.children);
    });
    EXPECT_EQ(block, "a");
    EXPECT_EQ(Text(cursor.sliceFrom(start)), "(a)");
    EXPECT_EQ(Text(cursor.rest()), "_b");
    cursor.rewind(afterNot);
    EXPECT_EQ(Text(cursor.rest()), "_/_(a)_b");

    // Stepping past the end stays at the end.
    cursor.advance(10);
    EXPECT_TRUE(cursor.atEnd());
    EXPECT_EQ(cursor.position(), values.size());
    EXPECT_TRUE(cursor.lookAhead().is(TokenType::EndOfFile));
}

TEST(ComponentValueTest, TestsNamesAsciiCaseInsensitively) {
    TextArena arena;
    const ComponentValues values = ParseComponentValues("CALC(1)[x]calc-/", arena);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_TRUE(values[0].isFunction("calc"));
    EXPECT_FALSE(values[0].isFunction("cal"));
    EXPECT_FALSE(values[0].isIdent("calc"));
    EXPECT_TRUE(values[1].isBlock(TokenType::LeftSquare));
    EXPECT_FALSE(values[1].isBlock(TokenType::LeftParen));
    EXPECT_TRUE(values[2].isIdent("calc-"));
    EXPECT_FALSE(values[2].isFunction("calc-"));
    EXPECT_TRUE(values[3].isDelim('/'));
}

}  // namespace
}  // namespace colvane::css
