// What a page may have read: sheets from inside the site's root, regular files only, and one
// note alike for everything outside, whether it exists, can be read or not.
#include "page_style/site_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "page_style/page_colors.h"
#include "tests/page_note_printer.h"
#include "tests/scratch_folder.h"

namespace colvane {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

/// scratch/site/{in.css, sub/page.html, link-out.css -> ../outside/out.css, link-in.css ->
/// in.css, fifo.css, locked.css}, scratch/outside/out.css.
class SiteFiles : public ::testing::Test {
  protected:
    SiteFiles() {
        scratch_.Write("site/in.css", "body{color:#010101}");
        scratch_.Write("site/sub/deeper.css", "body{color:#020202}");
        scratch_.Write("outside/out.css", "body{color:#0f0f0f}");
        fs::create_symlink("../outside/out.css", site() / "link-out.css");
        fs::create_symlink("in.css", site() / "link-in.css");
        ::mkfifo((site() / "fifo.css").c_str(), 0600);
        ::chmod(scratch_.Write("site/locked.css", "body{color:#030303}").c_str(), 0);
    }
    fs::path site() const { return scratch_.path() / "site"; }
    fs::path outside() const { return scratch_.path() / "outside"; }

    PageColors Read(const std::string& href,
                    css::SiteFileSystem::Slash slash = css::SiteFileSystem::Slash::FromFileSystem) {
        css::SiteFileSystem files(site(), slash);
        const std::string page = "<link rel=stylesheet href='" + href + "'>";
        return ReadPageColorsFrom(page, site() / "sub", false, nullptr, files);
    }

    ScratchFolder scratch_;
};

TEST_F(SiteFiles, SheetsInsideTheRootAreRead) {
    for (const std::string& href : std::vector<std::string>{
             "../in.css", "deeper.css", "../link-in.css", "file://" + (site() / "in.css").string(),
             (site() / "sub/../in.css").string(), "..%2fin.css", "..\\in.css"}) {
        const PageColors read = Read(href);
        EXPECT_NE(read.colors[1], 0x000000) << href;
        EXPECT_TRUE(read.notes.empty()) << href;
    }
}

TEST_F(SiteFiles, EverythingOutsideGetsOneNoteWhetherItExistsOrNot) {
    const std::vector<std::string> hrefs{
        "../../outside/out.css",
        "../../outside/missing.css",
        (outside() / "out.css").string(),
        "file://" + (outside() / "out.css").string(),
        "file://localhost" + (outside() / "out.css").string(),
        "..%2f..%2foutside%2fout.css",
        "..\\..\\outside\\out.css",
        "../link-out.css",
        "/etc/passwd",
        "/etc/shadow",
        "/etc/no-such-file",
        "/proc/self/environ",
        "/proc/self/maps",
        "/dev/zero",
        "file:///etc/passwd",
    };
    if (::getuid() != 0) {
        EXPECT_NE(::access("/etc/shadow", R_OK), 0);
    }
    for (const std::string& href : hrefs) {
        const PageColors read = Read(href);
        EXPECT_EQ(read.colors[1], 0x000000) << href;
        EXPECT_EQ(read.notes.list(),
                  (std::vector<PageNote>{{NoteKind::SheetOutsideSite, css::NoteAddress(href)}}))
            << href;
    }
}

TEST_F(SiteFiles, BaseOutsideTheSiteLeadsNowhere) {
    css::SiteFileSystem files(site());
    const PageColors read =
        ReadPageColorsFrom("<base href='file:///etc/'><link rel=stylesheet href=passwd>", site(),
                           false, nullptr, files);
    EXPECT_EQ(read.notes.list(), (std::vector<PageNote>{{NoteKind::SheetOutsideSite, "passwd"}}));
}

TEST_F(SiteFiles, OnlyRegularFilesAreOpened) {
    // A pipe would wait for a writer; it is refused before it is opened.
    EXPECT_EQ(Read("../fifo.css").notes.list(),
              (std::vector<PageNote>{{NoteKind::SheetUnreadable, "../fifo.css"}}));
    EXPECT_EQ(Read("../missing.css").notes.list(),
              (std::vector<PageNote>{{NoteKind::SheetMissing, "../missing.css"}}));
    if (::getuid() != 0) {
        EXPECT_EQ(Read("../locked.css").notes.list(),
                  (std::vector<PageNote>{{NoteKind::SheetUnreadable, "../locked.css"}}));
    }
}

TEST_F(SiteFiles, SlashFromTheRootServesTheSite) {
    const PageColors fromRoot = Read("/in.css", css::SiteFileSystem::Slash::FromRoot);
    EXPECT_EQ(fromRoot.colors[1], 0x010101);
    EXPECT_EQ(Read("/sub/deeper.css", css::SiteFileSystem::Slash::FromRoot).colors[1], 0x020202);
    // Without it, "/in.css" names a file at the top of the file system, outside the site.
    EXPECT_EQ(Read("/in.css").notes.list(),
              (std::vector<PageNote>{{NoteKind::SheetOutsideSite, "/in.css"}}));
    EXPECT_EQ(Read("/../../outside/out.css", css::SiteFileSystem::Slash::FromRoot).colors[1],
              0x000000);
}

TEST_F(SiteFiles, RelativePathsStartFromTheWorkingFolderTheSiteWasOpenedIn) {
    const fs::path saved = fs::current_path();
    fs::current_path(scratch_.path());
    css::SiteFileSystem files("site");
    // The working folder changing later moves neither the root nor the pages' folders.
    fs::current_path(outside());
    const auto read = [&](const std::string& href) {
        const std::string page = "<link rel=stylesheet href='" + href + "'>";
        return ReadPageColorsFrom(page, "site/sub", false, nullptr, files);
    };
    const PageColors inside = read("../in.css");
    const PageColors out = read("../../outside/out.css");
    fs::current_path(saved);
    EXPECT_EQ(inside.colors[1], 0x010101);
    EXPECT_TRUE(inside.notes.empty());
    EXPECT_EQ(out.notes.list(),
              (std::vector<PageNote>{{NoteKind::SheetOutsideSite, "../../outside/out.css"}}));
}

TEST(WindowSiteRoot, TheHomeFolderForPagesBelowItElseThePagesFolder) {
    ScratchFolder scratch;
    const fs::path home = fs::canonical(scratch.path());
    fs::create_directories(home / "www/site");
    const char* saved = std::getenv("HOME");
    const std::string savedHome = saved == nullptr ? "" : saved;
    ::setenv("HOME", home.c_str(), 1);
    EXPECT_EQ(css::WindowSiteRoot(home / "www/site"), home);
    EXPECT_EQ(css::WindowSiteRoot(home), home);
    EXPECT_EQ(css::WindowSiteRoot("/usr/share"), fs::path("/usr/share"));
    ::setenv("HOME", "/", 1);
    EXPECT_EQ(css::WindowSiteRoot(home / "www/site"), home / "www/site");
    if (saved == nullptr) {
        ::unsetenv("HOME");
    } else {
        ::setenv("HOME", savedHome.c_str(), 1);
    }
}

}  // namespace
}  // namespace colvane
