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

TEST(SheetLoader, CacheLetsTheLeastRecentlyUsedSheetGo) {
    // Room for two of the three sheets.
    MemoryFileSystem files;
    for (const char* name : {"a", "b", "c"}) {
        files.Write(std::string("/site/") + name + ".css", "body{color:#060606}");
    }
    StyleSheetCache cache(2 * (sizeof "body{color:#060606}"));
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

}  // namespace
}  // namespace colvane
