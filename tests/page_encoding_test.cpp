// Pages and the sheets they link and import, each read in the encoding a browser reads it in: a
// class with a letter beyond ASCII matches only when the page and the sheet are both decoded right.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "page_style/page_colors.h"
#include "tests/memory_file_system.h"
#include "tests/page_expectations.h"

namespace colvane {
namespace {

using testing::MemoryFileSystem;

constexpr HexColor kMatched = 0xCC0000;
constexpr HexColor kUnmatched = 0x000000;

// "café" in windows-1252 and in UTF-8, and "日本" in Shift_JIS.
const std::string kCafeLatin1 = "caf\xE9";
const std::string kCafeUtf8 = "caf\xC3\xA9";
const std::string kNihonShiftJis = "\x93\xFA\x96\x7B";

const std::string kLatin1Meta = "<meta charset=windows-1252>";
const std::string kUtf8Meta = "<meta charset=utf-8>";

/// A page whose body has the class `name` and whose head holds `head`.
std::string Page(const std::string& head, const std::string& name) {
    return "<!doctype html><html><head>" + head + "</head><body class=\"" + name +
           "\"><p>text</p></body></html>";
}

std::string Rule(const std::string& name) { return "." + name + "{color:#c00}"; }

struct EncodingCase {
    const char* name;
    std::string page;
    std::vector<std::pair<std::string, std::string>> files;  // in the page's folder, /site
    HexColor text;
};

void PrintTo(const EncodingCase& c, std::ostream* out) { *out << c.name; }

class PageEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(PageEncodingTest, MatchesWhatChromiumMatches) {
    const EncodingCase& c = GetParam();
    MemoryFileSystem files;
    for (const auto& [path, bytes] : c.files) files.Write("/site/" + path, bytes);
    const PageColors read = ReadPageColorsFrom(c.page, "/site", false, nullptr, files);
    EXPECT_EQ(testing::Hex(read.colors[1]), testing::Hex(c.text));
}

const std::string kLink = "<link rel=stylesheet href=s.css>";

INSTANTIATE_TEST_SUITE_P(
    Pages, PageEncodingTest,
    ::testing::Values(
        EncodingCase{"Latin1SheetInALatin1Page",
                     Page(kLatin1Meta + kLink, kCafeLatin1),
                     {{"s.css", Rule(kCafeLatin1)}},
                     kMatched},
        EncodingCase{"Latin1SheetInAUtf8Page",
                     Page(kUtf8Meta + kLink, kCafeUtf8),
                     {{"s.css", Rule(kCafeLatin1)}},
                     kUnmatched},
        EncodingCase{"CharsetRuleBeatsThePage",
                     Page(kUtf8Meta + kLink, kCafeUtf8),
                     {{"s.css", "@charset \"iso-8859-1\";" + Rule(kCafeLatin1)}},
                     kMatched},
        EncodingCase{"CharsetRuleInAnotherFormIsNoCharsetRule",
                     Page(kUtf8Meta + kLink, kCafeUtf8),
                     {{"s.css", "@charset 'iso-8859-1';" + Rule(kCafeLatin1)}},
                     kUnmatched},
        EncodingCase{
            "LinkCharsetBeatsThePage",
            Page(kUtf8Meta + "<link rel=stylesheet charset=ISO-8859-1 href=s.css>", kCafeUtf8),
            {{"s.css", Rule(kCafeLatin1)}},
            kMatched},
        EncodingCase{
            "CharsetRuleBeatsTheLinkCharset",
            Page(kLatin1Meta + "<link rel=stylesheet charset=utf-8 href=s.css>", kCafeLatin1),
            {{"s.css", "@charset \"latin1\";" + Rule(kCafeLatin1)}},
            kMatched},
        EncodingCase{
            "UnknownLinkCharsetLeavesThePages",
            Page(kLatin1Meta + "<link rel=stylesheet charset=bogus href=s.css>", kCafeLatin1),
            {{"s.css", Rule(kCafeLatin1)}},
            kMatched},
        EncodingCase{"ImportInheritsTheImportingSheets",
                     Page(kUtf8Meta + "<link rel=stylesheet charset=latin1 href=s.css>", kCafeUtf8),
                     {{"s.css", "@import 'i.css';"}, {"i.css", Rule(kCafeLatin1)}},
                     kMatched},
        EncodingCase{
            "ImportInheritsTheCharsetRule",
            Page(kLatin1Meta + kLink, kCafeLatin1),
            {{"s.css", "@charset \"utf-8\";@import 'i.css';"}, {"i.css", Rule(kCafeLatin1)}},
            kUnmatched},
        EncodingCase{"ImportFromAStyleInheritsThePages",
                     Page(kLatin1Meta + "<style>@import 'i.css';</style>", kCafeLatin1),
                     {{"i.css", Rule(kCafeLatin1)}},
                     kMatched},
        EncodingCase{"ImportFromAStyleInAUtf8Page",
                     Page(kUtf8Meta + "<style>@import 'i.css';</style>", kCafeUtf8),
                     {{"i.css", Rule(kCafeLatin1)}},
                     kUnmatched},
        // Chromium decodes a file once for a page, as the first link to it asks.
        EncodingCase{"OneFileIsDecodedAsItsFirstLinkAsks",
                     Page(kLatin1Meta + "<link rel=stylesheet charset=utf-8 href=s.css>" + kLink,
                          kCafeLatin1),
                     {{"s.css", Rule(kCafeLatin1)}},
                     kUnmatched},
        EncodingCase{"OneFileIsDecodedAsItsFirstLinkAsksInTurn",
                     Page(kLatin1Meta + kLink + "<link rel=stylesheet charset=utf-8 href=s.css>",
                          kCafeLatin1),
                     {{"s.css", Rule(kCafeLatin1)}},
                     kMatched},
        EncodingCase{
            "ShiftJisPageAndSheet",
            Page("<meta http-equiv=content-type content='text/html; charset=Shift_JIS'>" + kLink,
                 kNihonShiftJis),
            {{"s.css", Rule(kNihonShiftJis)}},
            kMatched},
        EncodingCase{"UndeclaredLatin1Page",
                     Page(kLink, kCafeLatin1),
                     {{"s.css", Rule(kCafeLatin1)}},
                     kMatched},
        EncodingCase{
            "UndeclaredUtf8Page", Page(kLink, kCafeUtf8), {{"s.css", Rule(kCafeUtf8)}}, kMatched},
        EncodingCase{"Utf16PageReadsItsSheetsAsUtf16",
                     [] {
                         std::string page = "\xFF\xFE";
                         for (const char c : Page(kLink, "x")) page += {c, '\0'};
                         return page;
                     }(),
                     {{"s.css", ".x{color:#c00}"}},
                     kUnmatched}));

TEST(PageEncoding, CachedSheetIsKeptApartForEachEnvironment) {
    MemoryFileSystem files;
    files.Write("/site/s.css", Rule(kCafeLatin1));
    StyleSheetCache cache;
    const std::string utf8Page = Page(kUtf8Meta + kLink, kCafeUtf8);
    const std::string latin1Page = Page(kLatin1Meta + kLink, kCafeLatin1);
    EXPECT_EQ(ReadPageColorsFrom(utf8Page, "/site", false, &cache, files).colors[1], kUnmatched);
    EXPECT_EQ(ReadPageColorsFrom(latin1Page, "/site", false, &cache, files).colors[1], kMatched);
    EXPECT_EQ(ReadPageColorsFrom(latin1Page, "/site", false, &cache, files).colors[1], kMatched);
    EXPECT_EQ(files.Reads("/site/s.css"), 2);
}

TEST(PageEncoding, StyleSheetReadAloneIsDecodedByItsCharsetRule) {
    MemoryFileSystem files;
    // A label of the replacement encoding makes the whole sheet one U+FFFD.
    const std::string rule = "body{color:#c00}";
    EXPECT_EQ(ReadPageColorsFrom("@charset \"iso-2022-kr\";" + rule, "/site", true, nullptr, files)
                  .colors[1],
              kUnmatched);
    EXPECT_EQ(ReadPageColorsFrom(rule, "/site", true, nullptr, files).colors[1], kMatched);
}

}  // namespace
}  // namespace colvane
