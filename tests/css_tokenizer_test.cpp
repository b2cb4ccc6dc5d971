#include "page_style/css_tokenizer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace colvane::css {
namespace {

/// The tokens in a short notation: ident:a fn:a @a hash:a(id) str:a url:a delim:a num:1i
/// pct:50 dim:2i:px ws, punctuation as itself; the final EndOfFile left out.
std::string Describe(const std::vector<Token>& tokens) {
    std::ostringstream out;
    auto number = [&](const Token& t) {
        out << t.number;
        if (t.integer) out << 'i';
    };
    for (const Token& t : tokens) {
        if (t.type == TokenType::EndOfFile) break;
        if (out.tellp() > 0) out << ' ';
        switch (t.type) {
            case TokenType::Ident: out << "ident:" << t.value; break;
            case TokenType::Function: out << "fn:" << t.value; break;
            case TokenType::AtKeyword: out << '@' << t.value; break;
            case TokenType::Hash: out << "hash:" << t.value << (t.idHash ? "(id)" : ""); break;
            case TokenType::String: out << "str:" << t.value; break;
            case TokenType::BadString: out << "badstr"; break;
            case TokenType::Url: out << "url:" << t.value; break;
            case TokenType::BadUrl: out << "badurl"; break;
            case TokenType::Delim: out << "delim:" << t.value; break;
            case TokenType::Number: out << "num:"; number(t); break;
            case TokenType::Percentage: out << "pct:"; number(t); break;
            case TokenType::Dimension:
                out << "dim:";
                number(t);
                out << ':' << t.unit;
                break;
            case TokenType::Whitespace: out << "ws"; break;
            case TokenType::Cdo: out << "<!--"; break;
            case TokenType::Cdc: out << "-->"; break;
            case TokenType::Colon: out << ':'; break;
            case TokenType::Semicolon: out << ';'; break;
            case TokenType::Comma: out << ','; break;
            case TokenType::LeftSquare: out << '['; break;
            case TokenType::RightSquare: out << ']'; break;
            case TokenType::LeftParen: out << '('; break;
            case TokenType::RightParen: out << ')'; break;
            case TokenType::LeftCurly: out << '{'; break;
            case TokenType::RightCurly: out << '}'; break;
            case TokenType::EndOfFile: break;
        }
    }
    return out.str();
}

std::string TokenizeToText(std::string_view css) {
    TextArena arena;
    return Describe(Tokenize(css, arena));
}

struct TokenCase {
    std::string_view css;
    std::string_view tokens;
};

class TokenizerTest : public testing::TestWithParam<TokenCase> {};

TEST_P(TokenizerTest, GivesTheStandardsTokens) {
    EXPECT_EQ(TokenizeToText(GetParam().css), GetParam().tokens) << GetParam().css;
}

// Numbers, signs and exponents, and where a number stops.
INSTANTIATE_TEST_SUITE_P(Numbers, TokenizerTest, testing::Values(
    TokenCase{"12", "num:12i"},
    TokenCase{"+.5e-3", "num:0.0005"},
    TokenCase{"-0.5", "num:-0.5"},
    TokenCase{"1e3", "num:1000"},
    TokenCase{"1E+2", "num:100"},
    TokenCase{"1e", "dim:1i:e"},
    TokenCase{"1e-", "dim:1i:e-"},
    TokenCase{"1e+", "dim:1i:e delim:+"},
    TokenCase{"1.", "num:1i delim:."},
    TokenCase{".5.5", "num:0.5 num:0.5"},
    TokenCase{"+-1", "delim:+ num:-1i"},
    TokenCase{"50%", "pct:50i"},
    TokenCase{"1.5em", "dim:1.5:em"},
    TokenCase{"10px-2", "dim:10i:px-2"},
    TokenCase{"3\\70x", "dim:3i:px"},
    TokenCase{"1--x", "dim:1i:--x"},
    TokenCase{"1e999", "num:1.79769e+308"},
    TokenCase{"1e-999", "num:0"},
    TokenCase{"12345678901234567890", "num:1.23457e+19i"}));

// Identifiers, functions, at-keywords, hashes, and the dashes that do or do not start them.
INSTANTIATE_TEST_SUITE_P(Names, TokenizerTest, testing::Values(
    TokenCase{"red", "ident:red"},
    TokenCase{"-moz-x", "ident:-moz-x"},
    TokenCase{"--", "ident:--"},
    TokenCase{"--x:1", "ident:--x : num:1i"},
    TokenCase{"-->", "-->"},
    TokenCase{"<!--", "<!--"},
    TokenCase{"<!-", "delim:< delim:! delim:-"},
    TokenCase{"-", "delim:-"},
    TokenCase{"- 1", "delim:- ws num:1i"},
    TokenCase{"-1a", "dim:-1i:a"},
    TokenCase{"_a", "ident:_a"},
    TokenCase{"rgb(", "fn:rgb"},
    TokenCase{"@media", "@media"},
    TokenCase{"@-x", "@-x"},
    TokenCase{"@1", "delim:@ num:1i"},
    TokenCase{"@--", "@--"},
    TokenCase{"#abc", "hash:abc(id)"},
    TokenCase{"#123", "hash:123"},
    TokenCase{"#-1", "hash:-1"},
    TokenCase{"#--a", "hash:--a(id)"},
    TokenCase{"# a", "delim:# ws ident:a"},
    TokenCase{"#", "delim:#"},
    TokenCase{"a(b", "fn:a ident:b"},
    TokenCase{"a (b", "ident:a ws ( ident:b"}));

// Escapes in names: hex with one optional whitespace after it, out-of-range values, CR LF.
INSTANTIATE_TEST_SUITE_P(Escapes, TokenizerTest, testing::Values(
    TokenCase{"\\72 ed", "ident:red"},
    TokenCase{"\\000072ed", "ident:red"},
    TokenCase{"\\0000720", "ident:r0"},
    TokenCase{"\\72\r\ned", "ident:red"},
    TokenCase{"\\72  ed", "ident:r ws ident:ed"},
    TokenCase{"a\\:b", "ident:a:b"},
    TokenCase{"\\0", "ident:\xEF\xBF\xBD"},
    TokenCase{"\\D800", "ident:\xEF\xBF\xBD"},
    TokenCase{"\\110000", "ident:\xEF\xBF\xBD"},
    TokenCase{"\\1F600", "ident:\xF0\x9F\x98\x80"},
    TokenCase{"\\e9t\\E9", "ident:\xC3\xA9t\xC3\xA9"},
    TokenCase{"\\", "ident:\xEF\xBF\xBD"},
    TokenCase{"\\\n", "delim:\\ ws"},
    TokenCase{"a\\\nb", "ident:a delim:\\ ws ident:b"},
    TokenCase{"-\\31", "ident:-1"},
    TokenCase{"\\31 a", "ident:1a"}));

// Strings: escapes, escaped newlines, a raw newline ends a bad string, EOF ends a good one.
INSTANTIATE_TEST_SUITE_P(Strings, TokenizerTest, testing::Values(
    TokenCase{"\"a b\"", "str:a b"},
    TokenCase{"'a\"b'", "str:a\"b"},
    TokenCase{"\"a\\\"b\"", "str:a\"b"},
    TokenCase{"\"a\\\nb\"", "str:ab"},
    TokenCase{"\"a\\\r\nb\"", "str:ab"},
    TokenCase{"\"a\\\fb\"", "str:ab"},
    TokenCase{"\"a\nb\"", "badstr ws ident:b str:"},
    TokenCase{"\"a\rb", "badstr ws ident:b"},
    TokenCase{"\"abc", "str:abc"},
    TokenCase{"\"abc\\", "str:abc"},
    TokenCase{"'\\41 '", "str:A"},
    TokenCase{"\"\"", "str:"}));

// url(): unquoted addresses, whitespace around them, the bad forms and their recovery.
INSTANTIATE_TEST_SUITE_P(Urls, TokenizerTest, testing::Values(
    TokenCase{"url(a.png)", "url:a.png"},
    TokenCase{"URL(  a.png  )", "url:a.png"},
    TokenCase{"url(a\\)b)", "url:a)b"},
    TokenCase{"url(\"a.png\")", "fn:url str:a.png )"},
    TokenCase{"url(  'a')", "fn:url ws str:a )"},
    TokenCase{"url(a b)", "badurl"},
    TokenCase{"url(a b) c", "badurl ws ident:c"},
    TokenCase{"url(a\"b) c", "badurl ws ident:c"},
    TokenCase{"url(a(b) c", "badurl ws ident:c"},
    TokenCase{"url(a\x01) c", "badurl ws ident:c"},
    TokenCase{"url(a\\\n) c", "badurl ws ident:c"},
    TokenCase{"url(a b\\) c) d", "badurl ws ident:d"},
    TokenCase{"url(a", "url:a"},
    TokenCase{"url(a  ", "url:a"},
    TokenCase{"url()", "url:"},
    TokenCase{"u\\rl(a)", "url:a"},
    TokenCase{"url (a)", "ident:url ws ( ident:a )"}));

// Comments, whitespace and punctuation.
INSTANTIATE_TEST_SUITE_P(CommentsAndPunctuation, TokenizerTest, testing::Values(
    TokenCase{"a/**/b", "ident:a ident:b"},
    TokenCase{"a/* x */ /**/b", "ident:a ws ident:b"},
    TokenCase{"a/* unterminated", "ident:a"},
    TokenCase{"/*/a", ""},
    TokenCase{"a/b", "ident:a delim:/ ident:b"},
    TokenCase{" \t\r\n\f", "ws"},
    TokenCase{":;,[](){}", ": ; , [ ] ( ) { }"},
    TokenCase{"!important", "delim:! ident:important"},
    TokenCase{"a\\", "ident:a\xEF\xBF\xBD"}));

// NUL, surrogates and non-ASCII bytes: U+FFFD where the standard replaces, everything else kept
// as name bytes, invalid UTF-8 included.
INSTANTIATE_TEST_SUITE_P(Preprocessing, TokenizerTest, testing::Values(
    TokenCase{std::string_view("a\0b", 3), "ident:a\xEF\xBF\xBD" "b"},
    TokenCase{std::string_view("\0", 1), "ident:\xEF\xBF\xBD"},
    TokenCase{std::string_view("'\0'", 3), "str:\xEF\xBF\xBD"},
    TokenCase{std::string_view("url(\0)", 6), "url:\xEF\xBF\xBD"},
    TokenCase{"a\xED\xA0\x80z", "ident:a\xEF\xBF\xBDz"},
    TokenCase{"\xC3\xA9t\xC3\xA9", "ident:\xC3\xA9t\xC3\xA9"},
    TokenCase{"\xFF\xFE:x", "ident:\xFF\xFE : ident:x"},
    TokenCase{"\x80", "ident:\x80"},
    TokenCase{"'\xC3'", "str:\xC3"},
    TokenCase{"#\xE3\x81\x82", "hash:\xE3\x81\x82(id)"}));

TEST(TokenizerTest, EndsInOneEndOfFileToken) {
    TextArena arena;
    for (std::string_view css : {"", "a", "'", "url(", "/*", "\\"}) {
        const std::vector<Token> tokens = Tokenize(css, arena);
        ASSERT_FALSE(tokens.empty());
        EXPECT_EQ(tokens.back().type, TokenType::EndOfFile) << css;
        for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
            EXPECT_NE(tokens[i].type, TokenType::EndOfFile) << css;
        }
    }
}

TEST(TokenizerTest, NumbersKeepTheirTextAsWritten) {
    TextArena arena;
    const std::vector<Token> tokens = Tokenize("+5 -0.50% 1e3px .5", arena);
    ASSERT_EQ(tokens.size(), 8u);
    EXPECT_EQ(tokens[0].value, "+5");
    EXPECT_EQ(tokens[2].value, "-0.50");
    EXPECT_EQ(tokens[4].value, "1e3");
    EXPECT_EQ(tokens[4].unit, "px");
    EXPECT_EQ(tokens[6].value, ".5");
}

TEST(TokenizerTest, UnchangedTextIsAViewOfTheInput) {
    const std::string css = "a-b \"str\" url(x.png) #id 10px @m";
    TextArena arena;
    const std::vector<Token> tokens = Tokenize(css, arena);
    const char* begin = css.data();
    const char* end = css.data() + css.size();
    for (const Token& t : tokens) {
        for (std::string_view text : {t.value, t.unit}) {
            if (text.empty()) continue;
            EXPECT_TRUE(text.data() >= begin && text.data() + text.size() <= end) << text;
        }
    }
}

TEST(TokenizerTest, EscapedTextOutlivesTheInputInTheArena) {
    TextArena arena;
    std::vector<Token> tokens;
    {
        std::string css = "\\72 ed 'a\\62 c' url(x\\79z)";
        tokens = Tokenize(css, arena);
        css.assign(css.size(), '#');
    }
    EXPECT_EQ(Describe(tokens), "ident:red ws str:abc ws url:xyz");
}

TEST(TokenizerTest, EveryByteAfterEveryPrefixTokenizesToTheEnd) {
    // Each byte value at the end of a few risky prefixes: no crash, and a final EndOfFile.
    TextArena arena;
    for (std::string_view prefix : {"", "\\", "'", "url(", "url(a ", "#", "-", "1e", "@", "/*"}) {
        for (int b = 0; b < 256; ++b) {
            std::string css(prefix);
            css += static_cast<char>(b);
            const std::vector<Token> tokens = Tokenize(css, arena);
            ASSERT_EQ(tokens.back().type, TokenType::EndOfFile) << css;
        }
    }
}

}  // namespace
}  // namespace colvane::css
