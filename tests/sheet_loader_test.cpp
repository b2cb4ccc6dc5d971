// Linked and imported sheets served from memory: where an address leads, what cannot be read, and
// what is read again within a reading and from one reading to the next.
#include "page_style/sheet_loader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "page_style/page_colors.h"
#include "tests/memory_file_system.h"
#include "tests/page_expectations.h"
#include "tests/page_note_printer.h"

namespace colvane {
namespace {

using testing::MemoryFileSystem;

struct AddressCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> files;  // in the page's folder, /site
    const char* page;
    HexColor text;
    std::vector<PageNote> notes;
};

void PrintTo(const AddressCase& c, std::ostream* out) { *out << c.name; }

class LinkedSheetTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(LinkedSheetTest, LeadsWhereTheBrowserLooks) {
    const AddressCase& c = GetParam();
    MemoryFileSystem files;
    for (const auto& [path, text] : c.files) files.Write(std::string("/site/") + path, text);
    files.Fail("/site/locked.css", EACCES);
    files.Fail("/site/page.html/x.css", ENOTDIR);
    const PageColors read = ReadPageColorsFrom(c.page, "/site", false, nullptr, files);
    EXPECT_EQ(testing::Hex(read.colors[1]), testing::Hex(c.text));
    EXPECT_EQ(read.notes.list(), c.notes);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, LinkedSheetTest,
    ::testing::Values(AddressCase{"ImportFromALinkedSheetLooksInItsFolder",
                                  {{"css/site.css", "@import 'parts/text.css';"},
                                   {"css/parts/text.css", "body{color:#010101}"}},
                                  "<link rel=stylesheet href=css/site.css>",
                                  0x010101,
                                  {}},
                      AddressCase{"ImportUpwards",
                                  {{"css/site.css", "@import '../text.css';"},
                                   {"text.css", "body{color:#020202}"}},
                                  "<link rel=stylesheet href=css/site.css>",
                                  0x020202,
                                  {}},
                      AddressCase{"ImportOfAnImportLooksInTheFolderOfItsOwnSheet",
                                  {{"css/site.css", "@import 'a/one.css';"},
                                   {"css/a/one.css", "@import 'two.css';"},
                                   {"css/a/two.css", "body{color:#030303}"}},
                                  "<link rel=stylesheet href=css/site.css>",
                                  0x030303,
                                  {}},
                      AddressCase{"ImportFromTheDocumentLooksAtItsBase",
                                  {{"sub/text.css", "body{color:#040404}"}},
                                  "<base href=sub/><style>@import 'text.css';</style>",
                                  0x040404,
                                  {}},
                      AddressCase{
                          "NotesNameTheAddressAsWritten",
                          {},
                          "<link rel=stylesheet href=locked.css><link rel=stylesheet href=gone.css>"
                          "<style>@import 'page.html/x.css';</style>",
                          0x000000,
                          {{NoteKind::SheetUnreadable, "locked.css"},
                           {NoteKind::SheetMissing, "gone.css"},
                           {NoteKind::SheetMissing, "page.html/x.css"}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SheetLoader, OneFileIsReadOncePerReadingByWhateverAddress) {
    MemoryFileSystem files;
    files.Write("/site/a.css", "body{color:#050505}");
    const std::string page =
        "<link rel=stylesheet href=a.css><link rel=stylesheet href='./sub/../a.css'>"
        "<style>@import '/site/a.css';</style>";
    EXPECT_EQ(ReadPageColorsFrom(page, "/site", false, nullptr, files).colors[1], 0x050505);
    EXPECT_EQ(files.Reads("/site/a.css"), 1);
    EXPECT_EQ(ReadPageColorsFrom(page, "/site", false, nullptr, files).colors[1], 0x050505);
    EXPECT_EQ(files.Reads("/site/a.css"), 2);  // a new reading reads it again without a cache
}

TEST(SheetLoader, ACachedSheetIsReadAsEachPagesModeAndSchemeAsk) {
    // The cascade keeps what it made of a sheet with the sheet; readings in quirks and standards
    // mode, light and dark, each still read the sheet as their own.
    MemoryFileSystem files;
    files.Write("/site/a.css",
                "body{color:#654321;color:123456}a{color:#0000aa}"
                "@media (prefers-color-scheme:dark){a{color:#aaaaff}}");
    StyleSheetCache cache;
    const std::string quirks = "<link rel=stylesheet href=a.css>";
    const std::string standards = "<!doctype html>" + quirks;
    for (int round = 0; round < 2; ++round) {
        const PageSchemes q = ReadPageSchemesFrom(quirks, "/site", false, &cache, files);
        EXPECT_EQ(q.light.colors[1], 0x123456);
        EXPECT_EQ(q.light.colors[2], 0x0000aa);
        EXPECT_EQ(q.dark.colors[2], 0xaaaaff);
        const PageSchemes s = ReadPageSchemesFrom(standards, "/site", false, &cache, files);
        EXPECT_EQ(s.light.colors[1], 0x654321);
        EXPECT_EQ(s.dark.colors[2], 0xaaaaff);
    }
    EXPECT_EQ(files.Reads("/site/a.css"), 1);
}

TEST(SheetLoader, EveryPageOfACachedSheetGetsItsNotes) {
    // The selector is parsed when the first page meets it; the pages after it are told too,
    // whether their sheets are walked as before or with another sheet beside them.
    std::string deep = "body";
    for (int i = 0; i < 17; ++i) deep = ":is(" + deep + ")";
    MemoryFileSystem files;
    files.Write("/site/a.css", deep + "{color:#111111} a{color:#0000aa}");
    StyleSheetCache cache;
    const std::string link = "<link rel=stylesheet href=a.css>";
    for (const std::string& page : {link, link + "<style>p{color:#222222}</style>", link}) {
        const PageSchemes read = ReadPageSchemesFrom(page, "/site", false, &cache, files);
        EXPECT_EQ(read.light.colors[2], 0x0000aa) << page;
        EXPECT_EQ(read.light.notes.list(), (std::vector<PageNote>{{NoteKind::SelectorTooDeep, ""}}))
            << page;
    }
}

TEST(SheetLoader, CacheLetsTheLeastRecentlyUsedSheetGo) {
    // Room for two of the three sheets.
    MemoryFileSystem files;
    for (const char* name : {"a", "b", "c"}) {
        files.Write(std::string("/site/") + name + ".css", "body{color:#060606}");
    }
    StyleSheetCache cache(2 * SheetMemory(css::ParseStyleSheet("body{color:#060606}")));
    const auto read = [&](const char* name) {
        const std::string page = std::string("<link rel=stylesheet href=") + name + ".css>";
        EXPECT_EQ(ReadPageColorsFrom(page, "/site", false, &cache, files).colors[1], 0x060606);
    };
    read("a");
    read("b");
    read("a");  // a is used after b
    read("c");  // b goes
    read("a");
    read("b");
    EXPECT_EQ(files.Reads("/site/a.css"), 1);
    EXPECT_EQ(files.Reads("/site/b.css"), 2);
    EXPECT_EQ(files.Reads("/site/c.css"), 1);
}

TEST(SheetLoader, CacheCountsWhatTheParsedSheetTakes) {
    // A sheet of values, short as text, takes far more parsed than its text.
    MemoryFileSystem files;
    const std::string semicolons = "body{color:#070707}" + std::string(100000, ';');
    files.Write("/site/a.css", semicolons);
    StyleSheetCache cache(semicolons.size() * 4);
    const std::string page = "<link rel=stylesheet href=a.css>";
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(ReadPageColorsFrom(page, "/site", false, &cache, files).colors[1], 0x070707);
    }
    EXPECT_EQ(files.Reads("/site/a.css"), 2);
}

struct BudgetCase {
    const char* name;
    std::string page;
    std::vector<std::pair<const char*, std::string>> files;  // in /site
    HexColor text;
    std::vector<PageNote> notes;
};

void PrintTo(const BudgetCase& c, std::ostream* out) { *out << c.name; }

class ReadingBudget : public ::testing::TestWithParam<BudgetCase> {};

/// The parsed sheets of one reading share one budget, every <style> and each use of a linked or
/// imported sheet counted; what goes beyond it is left out with a note naming the sheet.
TEST_P(ReadingBudget, SheetsShareOneBudgetNamedInTheNotes) {
    const BudgetCase& c = GetParam();
    MemoryFileSystem files;
    for (const auto& [path, text] : c.files) files.Write(std::string("/site/") + path, text);
    const PageColors read = ReadPageColorsFrom(c.page, "/site", false, nullptr, files);
    EXPECT_EQ(read.colors[1], c.text);
    EXPECT_EQ(read.notes.list(), c.notes);
}

/// Values beyond the budget: the page's own bytes add to it, so twice what the base allows.
std::string Semicolons() { return std::string(2 * kReadingMemory / kBytesPerValue, ';'); }

/// As many values inside a block, where a run of ";" would cost only one.
std::string BlockValues() {
    std::string values;
    for (std::size_t i = 0; i < kReadingMemory / kBytesPerValue; ++i) values += "x;";
    return values;
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, ReadingBudget,
    ::testing::Values(BudgetCase{"OneHugeStyleIsCut",
                                 "<style>body{color:#010101}body{" + BlockValues() + "}</style>",
                                 {},
                                 0x010101,
                                 {{NoteKind::SheetValuesCut, "<style> 1"}}},
                      BudgetCase{"LaterStylesFindTheBudgetSpent",
                                 "<style>body{color:#010101}" + Semicolons() +
                                     "</style><style>body{color:#020202}</style>",
                                 {},
                                 0x010101,
                                 {{NoteKind::SheetValuesCut, "<style> 1"},
                                  {NoteKind::SheetValuesCut, "<style> 2"}}},
                      BudgetCase{"LinkedSheetIsNamed",
                                 "<link rel=stylesheet href=big.css>",
                                 {{"big.css", "body{color:#030303}" + Semicolons()}},
                                 0x030303,
                                 {{NoteKind::SheetValuesCut, "big.css"}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SheetLoader, SheetReadAsThePageIsNamedByThePage) {
    MemoryFileSystem files;
    const PageSchemes read = ReadPageSchemesFrom("body{color:#030303}" + Semicolons(), "/site",
                                                 true, nullptr, files, {.name = "big.css"});
    EXPECT_EQ(read.light.colors[1], 0x030303);
    EXPECT_EQ(read.light.notes.list(),
              (std::vector<PageNote>{{NoteKind::SheetValuesCut, "big.css"}}));
}

TEST(SheetLoader, ThePageLeavesItsSheetsWhatItDoesNotTake) {
    // A style of 190,000 values in a block (53 MB as counted) fits beside a small page, and
    // beside 60,000 elements read without their text elements; their text elements (11 MB more
    // as the reading sets them aside) leave too little, and the style is cut before its last
    // rule.
    std::string values;
    for (int i = 0; i < 95'000; ++i) values += "x;";
    const std::string style =
        "<style>body{color:#010101}body{" + values + "}body{color:#020202}</style>";
    std::string elements;
    for (int i = 0; i < 60'000; ++i) elements += "<i>x</i>";
    const struct {
        const char* name;
        std::string page;
        bool textElements;
        HexColor text;
    } cases[] = {
        {"few elements", style + "<i>x</i>", true, 0x020202},
        {"many elements, their text elements not asked for", style + elements, false, 0x020202},
        {"many elements with their text elements", style + elements, true, 0x010101},
    };
    MemoryFileSystem files;
    for (const auto& c : cases) {
        PageReadOptions options;
        options.elements = c.textElements;
        const PageSchemes read = ReadPageSchemesFrom(c.page, "/site", false, nullptr, files,
                                                     options);
        EXPECT_EQ(read.light.colors[1], c.text) << c.name;
        const std::vector<PageNote> notes =
            c.text == 0x010101 ? std::vector<PageNote>{{NoteKind::SheetValuesCut, "<style> 1"}}
                               : std::vector<PageNote>{};
        EXPECT_EQ(read.light.notes.list(), notes) << c.name;
    }
}

TEST(SheetLoader, EachUseOfASheetCountsAgainstTheBudget) {
    MemoryFileSystem files;
    files.Write("/site/a.css", "body{color:#040404}" + std::string(200000, ' '));
    std::string page;
    for (int i = 0; i < 1000; ++i) {
        page += "<link rel=stylesheet href='a.css?" + std::to_string(i) + "'>";
    }
    const PageColors read = ReadPageColorsFrom(page, "/site", false, nullptr, files);
    EXPECT_EQ(read.colors[1], 0x040404);
    EXPECT_EQ(files.Reads("/site/a.css"), 1);
    ASSERT_FALSE(read.notes.empty());
    const PageNote& first = read.notes.list().front();
    EXPECT_EQ(first.kind, NoteKind::SheetsOverBudget);
    // The budget holds a few hundred uses of the sheet: the first are read, the rest are not.
    const int firstLeftOut = std::stoi(first.subject.substr(first.subject.find('?') + 1));
    EXPECT_GT(firstLeftOut, 300);
    EXPECT_LT(firstLeftOut, 600);
    EXPECT_EQ(read.notes.size() + read.notes.unlisted(),
              1000u - static_cast<unsigned>(firstLeftOut));
}

}  // namespace
}  // namespace colvane
