// The encoding a page or a style sheet is read in, and the decoding of its bytes into UTF-8.
#include "page_style/text_encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace colvane::css {
namespace {

std::string Name(std::optional<Encoding> encoding) {
    return encoding ? std::string(EncodingName(*encoding)) : "(none)";
}

struct LabelCase {
    std::string_view label;
    std::string_view name;  // "(none)" for a label the table does not hold
};

void PrintTo(const LabelCase& c, std::ostream* out) { *out << '"' << c.label << '"'; }

class EncodingLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(EncodingLabels, NameTheirEncoding) {
    EXPECT_EQ(Name(EncodingForLabel(GetParam().label)), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EncodingLabels,
    ::testing::Values(
        LabelCase{"utf-8", "UTF-8"}, LabelCase{"UTF8", "UTF-8"},
        LabelCase{" \t Latin1\n\f", "windows-1252"}, LabelCase{"iso-8859-1", "windows-1252"},
        LabelCase{"US-ASCII", "windows-1252"}, LabelCase{"ISO_8859-1:1987", "windows-1252"},
        LabelCase{"iso-8859-9", "windows-1254"}, LabelCase{"Shift_JIS", "Shift_JIS"},
        LabelCase{"windows-31j", "Shift_JIS"}, LabelCase{"x-euc-jp", "EUC-JP"},
        LabelCase{"csISO2022JP", "ISO-2022-JP"}, LabelCase{"gb2312", "GBK"},
        LabelCase{"ks_c_5601-1987", "EUC-KR"}, LabelCase{"utf-16", "UTF-16LE"},
        LabelCase{"unicodefffe", "UTF-16BE"}, LabelCase{"iso-2022-kr", "replacement"},
        LabelCase{"hz-gb-2312", "replacement"}, LabelCase{"x-user-defined", "x-user-defined"},
        // Only ASCII whitespace is trimmed, and only at the ends.
        LabelCase{"utf 8", "(none)"}, LabelCase{"\xC2\xA0utf-8", "(none)"},
        LabelCase{"latin-1", "(none)"}, LabelCase{"", "(none)"},
        LabelCase{"iso-8859-1-and-some-more-letters", "(none)"}));

struct PageCase {
    std::string_view what;
    std::string bytes;
    std::string_view name;
};

void PrintTo(const PageCase& c, std::ostream* out) { *out << c.what; }

class PageEncodings : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageEncodings, AreDecidedAsABrowserDecidesThem) {
    EXPECT_EQ(EncodingName(PageEncoding(GetParam().bytes)), GetParam().name);
}

/// `before` padded with a comment so that what follows starts at byte `at`.
std::string At(std::size_t at, std::string_view after) {
    std::string bytes = "<!--";
    bytes.append(at - 7, 'x');
    return bytes + "-->" + std::string(after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PageEncodings,
    ::testing::Values(
        PageCase{"UTF-8 mark beats meta", "\xEF\xBB\xBF<meta charset=shift_jis>", "UTF-8"},
        PageCase{"UTF-16BE mark", "\xFE\xFF\0<\0p", "UTF-16BE"},
        PageCase{"UTF-16LE mark beats meta", "\xFF\xFE<meta charset=utf-8>", "UTF-16LE"},
        PageCase{"meta charset", "<!doctype html><meta charset=\"shift_jis\">", "Shift_JIS"},
        PageCase{"label case and spaces", "<META CharSet=\" \tEuc-JP \">", "EUC-JP"},
        PageCase{"unquoted, then slash", "<meta charset=euc-jp/>", "windows-1252"},
        PageCase{"slash after the name", "<meta/charset=euc-jp>", "EUC-JP"},
        PageCase{"ending within the first bytes", At(1000, "<meta charset=euc-jp>"), "EUC-JP"},
        PageCase{"meta beyond the first 1024 bytes", At(1010, "<meta charset=euc-jp>"),
                 "windows-1252"},
        PageCase{"meta after the first 1024 bytes", At(1030, "<meta charset=euc-jp>"),
                 "windows-1252"},
        PageCase{"meta in a comment", "<!-- <meta charset=euc-jp> --><p>", "windows-1252"},
        PageCase{"a comment of <!-->", "<!--><meta charset=euc-jp>", "EUC-JP"},
        PageCase{"comment never closed", "<!-- <meta charset=euc-jp>", "windows-1252"},
        PageCase{"meta in an attribute value", "<link title='<meta charset=euc-jp>'>",
                 "windows-1252"},
        PageCase{"meta in an end tag's attribute", "</p title='<meta charset=euc-jp>'>",
                 "windows-1252"},
        PageCase{"meta in a processing instruction", "<?x <meta charset=euc-jp> ?>",
                 "windows-1252"},
        PageCase{"meta in markup declaration", "<!x <meta charset=euc-jp>>", "windows-1252"},
        PageCase{"http-equiv", "<meta http-equiv=Content-Type content='text/html; charset=EUC-JP'>",
                 "EUC-JP"},
        PageCase{"content before http-equiv",
                 "<meta content=\"text/html;charset='shift_jis'\" http-equiv=\"content-type\">",
                 "Shift_JIS"},
        PageCase{"content without http-equiv", "<meta content='text/html; charset=EUC-JP'>",
                 "windows-1252"},
        PageCase{"http-equiv of another kind",
                 "<meta http-equiv=refresh content='text/html; charset=EUC-JP'>", "windows-1252"},
        PageCase{"first of two charset attributes", "<meta charset=euc-jp charset=shift_jis>",
                 "EUC-JP"},
        PageCase{"charset beats a later content",
                 "<meta charset=euc-jp http-equiv=content-type content='charset=shift_jis'>",
                 "EUC-JP"},
        PageCase{"unknown label, then a good meta", "<meta charset=bogus><meta charset=euc-jp>",
                 "EUC-JP"},
        PageCase{"UTF-16 label means UTF-8", "<meta charset=utf-16le>", "UTF-8"},
        PageCase{"x-user-defined means windows-1252", "<meta charset=x-user-defined>",
                 "windows-1252"},
        PageCase{"replacement label", "<meta charset=iso-2022-kr>", "replacement"},
        PageCase{"meta cut off by the end", "<meta charset=euc-jp", "windows-1252"},
        PageCase{"UTF-16LE XML declaration", std::string("<\0?\0x\0m\0l\0", 10), "UTF-16LE"},
        PageCase{"undeclared UTF-8", "<p class=caf\xC3\xA9>", "UTF-8"},
        PageCase{"undeclared UTF-8 far in", std::string(70000, 'a') + "\xE6\x97\xA5", "UTF-8"},
        PageCase{"undeclared, four-byte UTF-8", "<p>\xF0\x9F\x98\x80</p>", "UTF-8"},
        PageCase{"undeclared Latin-1", "<p class=caf\xE9>", "windows-1252"},
        PageCase{"undeclared UTF-8 with one bad byte", "caf\xC3\xA9 \xFF", "windows-1252"},
        PageCase{"undeclared overlong UTF-8", "\xC0\xAF", "windows-1252"},
        PageCase{"undeclared UTF-8 surrogate", "\xED\xA0\x80", "windows-1252"},
        PageCase{"undeclared, beyond U+10FFFF", "\xF4\x90\x80\x80", "windows-1252"},
        PageCase{"undeclared, character cut at the end", "caf\xC3\xA9 \xE6\x97", "UTF-8"},
        PageCase{"undeclared, lead byte alone at the end", "caf\xC3", "UTF-8"},
        PageCase{"undeclared, cut and wrong at the end", "caf\xC3\xA9 \xE6\x41", "windows-1252"},
        PageCase{"undeclared, lead byte before ASCII", "caf\xC3 ", "windows-1252"},
        PageCase{"undeclared ASCII", "<p>plain</p>", "windows-1252"}));

struct SheetCase {
    std::string_view what;
    std::string bytes;
    std::optional<Encoding> environment;
    std::string_view name;
};

void PrintTo(const SheetCase& c, std::ostream* out) { *out << c.what; }

class SheetEncodings : public ::testing::TestWithParam<SheetCase> {};

TEST_P(SheetEncodings, AreDecidedAsABrowserDecidesThem) {
    const SheetCase& c = GetParam();
    EXPECT_EQ(EncodingName(StyleSheetEncoding(c.bytes, c.environment)), c.name);
}

constexpr auto kLatin1 = Encoding::Windows1252;

INSTANTIATE_TEST_SUITE_P(
    Table, SheetEncodings,
    ::testing::Values(
        SheetCase{"mark beats @charset", "\xFE\xFF@charset \"euc-jp\";", kLatin1, "UTF-16BE"},
        SheetCase{"@charset", "@charset \"euc-jp\";p{}", kLatin1, "EUC-JP"},
        SheetCase{"@charset label case and spaces", "@charset \" Shift_JIS \";", {}, "Shift_JIS"},
        SheetCase{"single quotes", "@charset 'euc-jp';", kLatin1, "windows-1252"},
        SheetCase{"capital letters", "@CHARSET \"euc-jp\";", kLatin1, "windows-1252"},
        SheetCase{"two spaces", "@charset  \"euc-jp\";", kLatin1, "windows-1252"},
        SheetCase{"no semicolon", "@charset \"euc-jp\"\np{}", kLatin1, "windows-1252"},
        SheetCase{"space before the semicolon", "@charset \"euc-jp\" ;", kLatin1, "windows-1252"},
        SheetCase{"not at the start", " @charset \"euc-jp\";", kLatin1, "windows-1252"},
        SheetCase{"never closed", "@charset \"euc-jp;", kLatin1, "windows-1252"},
        SheetCase{"UTF-16 label means UTF-8", "@charset \"utf-16\";", kLatin1, "UTF-8"},
        SheetCase{"unknown label", "@charset \"bogus\";", kLatin1, "windows-1252"},
        SheetCase{"replacement label", "@charset \"iso-2022-kr\";", kLatin1, "replacement"},
        SheetCase{"the environment", "p{}", Encoding::ShiftJis, "Shift_JIS"},
        SheetCase{"UTF-16 environment", "p{}", Encoding::Utf16Le, "UTF-16LE"},
        SheetCase{"no environment", "p{}", {}, "UTF-8"}));

struct DecodeCase {
    Encoding encoding;
    std::string bytes;
    std::string utf8;
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << EncodingName(c.encoding) << ' ' << ::testing::PrintToString(c.bytes);
}

class Decoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, GivesUtf8WithReplacementsForBadBytes) {
    const DecodeCase& c = GetParam();
    const DecodedText decoded = DecodeText(c.bytes, c.encoding, 1000);
    EXPECT_EQ(decoded.text, c.utf8);
    EXPECT_FALSE(decoded.cut);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Decoding,
    ::testing::Values(
        DecodeCase{Encoding::Utf8, "caf\xC3\xA9", "caf\xC3\xA9"},
        DecodeCase{Encoding::Windows1252, "caf\xE9 \x80\x9F\xFF",
                   "caf\xC3\xA9 \xE2\x82\xAC\xC5\xB8\xC3\xBF"},
        // Bytes windows-1252 leaves undefined stand for the C1 controls of the same value.
        DecodeCase{Encoding::Windows1252, "\x81\x8D\x8F\x90\x9D",
                   "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        DecodeCase{Encoding::XUserDefined, "a\x80\xFF", "a\xEF\x9E\x80\xEF\x9F\xBF"},
        DecodeCase{Encoding::ShiftJis, "\x93\xFA\x96\x7B\\\xB1",
                   "\xE6\x97\xA5\xE6\x9C\xAC\\\xEF\xBD\xB1"},
        DecodeCase{Encoding::ShiftJis,
                   "a\xFF"
                   "b",
                   "a\xEF\xBF\xBD"
                   "b"},
        DecodeCase{Encoding::ShiftJis, "\x81 x", "\xEF\xBF\xBD x"},
        DecodeCase{Encoding::ShiftJis, "ab\x93", "ab\xEF\xBF\xBD"},
        DecodeCase{Encoding::EucJp, "\xC6\xFC\xCB\xDC", "\xE6\x97\xA5\xE6\x9C\xAC"},
        DecodeCase{Encoding::Iso2022Jp, "a\x1B$BF|K\\\x1B(Bb",
                   "a\xE6\x97\xA5\xE6\x9C\xAC"
                   "b"},
        DecodeCase{Encoding::Gbk, "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},
        DecodeCase{Encoding::Big5, "\xA4\xA4\xA4\xE5", "\xE4\xB8\xAD\xE6\x96\x87"},
        DecodeCase{Encoding::EucKr, "\xC7\xD1\xB1\xDB", "\xED\x95\x9C\xEA\xB8\x80"},
        DecodeCase{Encoding::Windows1251, "\xCF\xF0\xE8", "\xD0\x9F\xD1\x80\xD0\xB8"},
        DecodeCase{Encoding::Iso8859_2, "\xB1", "\xC4\x85"},
        DecodeCase{Encoding::Utf16Le, std::string("a\0\x3D\xD8\x00\xDE", 6), "a\xF0\x9F\x98\x80"},
        DecodeCase{Encoding::Utf16Be, std::string("\xD8\x3D\0a\0", 5),
                   "\xEF\xBF\xBD"
                   "a\xEF\xBF\xBD"},
        DecodeCase{Encoding::Replacement, "p{color:red}", "\xEF\xBF\xBD"},
        DecodeCase{Encoding::Replacement, "", ""}));

TEST(Decoding, StopsAtTheLimitOnACharactersBoundary) {
    struct Case {
        Encoding encoding;
        std::string bytes;
        std::size_t limit;
        std::string utf8;
    };
    const Case cases[] = {
        {Encoding::Utf8, "abcdef", 4, "abcd"},
        {Encoding::Windows1252, "\xE9\xE9\xE9", 5, "\xC3\xA9\xC3\xA9"},
        {Encoding::ShiftJis, "\x93\xFA\x93\xFA", 5, "\xE6\x97\xA5"},
        {Encoding::Utf16Le, std::string("\xE9\0\xE9\0", 4), 3, "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        const DecodedText decoded = DecodeText(c.bytes, c.encoding, c.limit);
        EXPECT_EQ(decoded.text, c.utf8) << EncodingName(c.encoding);
        EXPECT_TRUE(decoded.cut) << EncodingName(c.encoding);
    }
}

TEST(Decoding, ALongTextGoesThroughWhole) {
    // More than one piece of iconv's output, with a bad byte in each.
    std::string bytes;
    std::string utf8;
    for (int i = 0; i < 50000; ++i) {
        bytes += "\x93\xFA\xFF";
        utf8 += "\xE6\x97\xA5\xEF\xBF\xBD";
    }
    const DecodedText decoded = DecodeText(bytes, Encoding::ShiftJis, utf8.size());
    EXPECT_EQ(decoded.text, utf8);
    EXPECT_FALSE(decoded.cut);
}

TEST(Decoding, DropsTheMarkThatDecidedTheEncoding) {
    EXPECT_EQ(DecodePage("\xEF\xBB\xBFp", 100).text, "p");
    EXPECT_EQ(DecodePage(std::string("\xFF\xFEp\0", 4), 100).text, "p");
    EXPECT_EQ(DecodeStyleSheet(std::string("\xFE\xFF\0p", 4), Encoding::Windows1252, 100).text,
              "p");
    EXPECT_EQ(DecodeStyleSheet("@charset \"latin1\";\xE9", {}, 100).text,
              "@charset \"latin1\";\xC3\xA9");
}

}  // namespace
}  // namespace colvane::css
