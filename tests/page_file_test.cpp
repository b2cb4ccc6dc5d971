#include "page_style/page_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "html_import/file_error.h"
#include "scratch_folder.h"
#include "tests/page_note_printer.h"

namespace colvane {
namespace {

int ErrorOfRead(PageFile& file, const std::filesystem::path& path) {
    try {
        (void)file.Read(path);
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), path);
        return error.code().value();
    }
    return 0;
}

TEST(PageFile, ReadsWholeFilesOneAfterAnother) {
    const testing::ScratchFolder scratch;
    const std::string large(300'000, 'x');
    PageFile file;
    EXPECT_EQ(file.Read(scratch.Write("large.html", large)), large);
    EXPECT_EQ(file.Read(scratch.Write("small.html", "<body>")), "<body>");
    EXPECT_TRUE(file.Notes().empty());
}

TEST(PageFile, FailuresCarryTheSystemsErrorAndTheName) {
    const testing::ScratchFolder scratch;
    PageFile file;
    EXPECT_EQ(ErrorOfRead(file, scratch.path() / "missing.html"), ENOENT);
    EXPECT_EQ(ErrorOfRead(file, scratch.path()), EISDIR);
    const auto page = scratch.Write("page.html", "");
    EXPECT_EQ(ErrorOfRead(file, page / "x"), ENOTDIR);
}

TEST(PageFile, PipesAndDevicesFailAtOnce) {
    const testing::ScratchFolder scratch;
    PageFile file;
    // Without a writer, opening the pipe would wait for ever; /dev/zero never ends.
    const auto fifo = scratch.path() / "fifo.html";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ErrorOfRead(file, fifo), EINVAL);
    EXPECT_EQ(ErrorOfRead(file, "/dev/zero"), EINVAL);
    EXPECT_EQ(ErrorOfRead(file, "/dev/null"), EINVAL);
    // A link to a device is no way around it.
    std::filesystem::create_symlink("/dev/zero", scratch.path() / "zero.html");
    EXPECT_EQ(ErrorOfRead(file, scratch.path() / "zero.html"), EINVAL);
}

struct NotesCase {
    const char* name;
    std::string bytes;
    std::vector<PageNote> notes;
};
class PageFileNotesTest : public ::testing::TestWithParam<NotesCase> {};

TEST_P(PageFileNotesTest, WhatTheCheckerSaysOfTheBytes) {
    const testing::ScratchFolder scratch;
    PageFile file;
    (void)file.Read(scratch.Write("page.html", GetParam().bytes));
    EXPECT_EQ(file.Notes(), GetParam().notes);
}

const PageNote kBinary{NoteKind::BinaryFile, {}};
INSTANTIATE_TEST_SUITE_P(
    Files, PageFileNotesTest,
    ::testing::Values(
        NotesCase{"Empty", "", {{NoteKind::EmptyFile, {}}}},
        NotesCase{"Page", "<body bgcolor=white>", {}},
        NotesCase{"Binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), {kBinary}},
        NotesCase{"NulLate", std::string(8192, ' ') + std::string(1, '\0'), {}},
        NotesCase{
            "NulAtTheEndOfTheProbe", std::string(8191, ' ') + std::string(1, '\0'), {kBinary}},
        NotesCase{"Utf16LittleEndian", std::string("\xFF\xFE<\0b\0", 6), {}},
        NotesCase{"Utf16BigEndian", std::string("\xFE\xFF\0<\0b", 6), {}},
        NotesCase{"Utf16ByItsXmlDeclaration", std::string("<\0?\0x\0m\0l\0", 10), {}},
        NotesCase{"NulAfterAnXmlDeclaration", std::string("<?xml\0", 6), {kBinary}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(PageFile, OneBytePastThePageReadersLimitSoThatItNotesTheCut) {
    const testing::ScratchFolder scratch;
    PageFile file;
    const std::string bytes(kMaxPageFileSize + 10, 'a');
    EXPECT_EQ(file.Read(scratch.Write("large.css", bytes)).size(), kMaxPageFileSize + 1);
    EXPECT_TRUE(file.Notes().empty());
}

}  // namespace
}  // namespace colvane
