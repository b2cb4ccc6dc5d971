#include "check/site_walk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "scratch_folder.h"

namespace colvane::check {
namespace {

/// Writes down what the walk finds, relative to the scratch folder, one line each.
class Recorder : public WalkVisitor {
  public:
    explicit Recorder(std::string root) : root_(std::move(root)) {}
    void File(const std::filesystem::path& file) override { seen.push_back(Relative(file)); }
    void Failure(const std::filesystem::path& path, int error) override {
        seen.push_back("failure " + Relative(path) + " " + std::to_string(error));
    }
    void Cycle(const std::filesystem::path& link) override {
        seen.push_back("cycle " + Relative(link));
    }
    std::vector<std::string> seen;

  private:
    std::string Relative(const std::filesystem::path& path) const {
        const std::string text = path.native();
        EXPECT_EQ(text.rfind(root_, 0), 0u) << text;  // paths begin with the folder as given
        return text.substr(root_.size());
    }
    std::string root_;
};

TEST(SiteWalk, PagesAndStyleSheetsInByteOrderDepthFirst) {
    const testing::ScratchFolder scratch;
    for (const char* name : {"b.html", "a.css", "A.HTM", "notes.txt", "page.html.bak",
                             "sub/x.xhtml", "sub/deeper/y.htm", "sub-a.html", "Z/z.html",
                             "with space.html", "日本語.html", "line\nbreak.html", "\xff.css"}) {
        scratch.Write(name, "<body>");
    }
    std::filesystem::create_directory(scratch.path() / "empty");
    std::filesystem::create_directory(scratch.path() / "folder.html");
    scratch.Write("folder.html/inner.css", "");
    Recorder recorder(scratch.path().native() + "/");
    WalkFolder(scratch.path().native() + "/", recorder);
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{
                                 "A.HTM", "Z/z.html", "a.css", "b.html", "folder.html/inner.css",
                                 "line\nbreak.html", "sub/deeper/y.htm", "sub/x.xhtml",
                                 "sub-a.html", "with space.html", "日本語.html", "\xff.css"}));
}

TEST(SiteWalk, LinksFollowedButNotInCircles) {
    const testing::ScratchFolder scratch;
    const auto& root = scratch.path();
    scratch.Write("site/a.html", "");
    scratch.Write("shared/s.css", "");
    std::filesystem::create_directory_symlink("../shared", root / "site/shared");
    std::filesystem::create_directory_symlink("..", root / "site/up");
    std::filesystem::create_symlink("a.html", root / "site/b.html");
    std::filesystem::create_symlink("nowhere.html", root / "site/dangling.html");
    std::filesystem::create_symlink("nowhere", root / "site/dangling");  // no page's name
    std::filesystem::create_symlink("loop2", root / "site/loop1");
    std::filesystem::create_symlink("loop1", root / "site/loop2");
    Recorder recorder(root.native() + "/site/");
    WalkFolder(root / "site", recorder);
    EXPECT_EQ(
        recorder.seen,
        (std::vector<std::string>{
            "a.html", "b.html", "failure dangling.html " + std::to_string(ENOENT),
            "failure loop1 " + std::to_string(ELOOP), "failure loop2 " + std::to_string(ELOOP),
            "shared/s.css", "up/shared/s.css", "cycle up/site"}));
}

TEST(SiteWalk, FolderThatCannotBeListedIsReportedAndTheWalkGoesOn) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder; the end-to-end test covers it";
    const testing::ScratchFolder scratch;
    scratch.Write("a/closed/x.html", "");
    scratch.Write("b.html", "");
    std::filesystem::permissions(scratch.path() / "a/closed", std::filesystem::perms::none);
    Recorder recorder(scratch.path().native() + "/");
    WalkFolder(scratch.path(), recorder);
    std::filesystem::permissions(scratch.path() / "a/closed", std::filesystem::perms::owner_all);
    EXPECT_EQ(recorder.seen,
              (std::vector<std::string>{"failure a/closed " + std::to_string(EACCES), "b.html"}));
}

TEST(SiteWalk, PathLongerThanTheSystemTakesIsReportedNotSkipped) {
    const testing::ScratchFolder scratch;
    scratch.Write("b.html", "");
    // Folders of 250-byte names, 18 deep, made relative to each other: past PATH_MAX (4096).
    const std::string name(250, 'd');
    constexpr int kDepth = 18;
    std::vector<int> folders{::open(scratch.path().c_str(), O_PATH | O_DIRECTORY)};
    for (int i = 0; i < kDepth; ++i) {
        ASSERT_EQ(::mkdirat(folders.back(), name.c_str(), 0700), 0);
        folders.push_back(::openat(folders.back(), name.c_str(), O_PATH | O_DIRECTORY));
        ASSERT_GE(folders.back(), 0);
    }
    ::close(::openat(folders.back(), "index.html", O_WRONLY | O_CREAT, 0600));
    Recorder recorder(scratch.path().native() + "/");
    WalkFolder(scratch.path(), recorder);
    // The deepest folder that fits is walked; the first entry past the limit is reported.
    std::string path = name;
    while (scratch.path().native().size() + 1 + path.size() < PATH_MAX) path += "/" + name;
    EXPECT_EQ(recorder.seen,
              (std::vector<std::string>{"b.html",
                                        "failure " + path + " " + std::to_string(ENAMETOOLONG)}));
    ::unlinkat(folders.back(), "index.html", 0);
    for (int i = kDepth; i > 0; --i) {
        ::unlinkat(folders[static_cast<std::size_t>(i - 1)], name.c_str(), AT_REMOVEDIR);
        ::close(folders[static_cast<std::size_t>(i)]);
    }
    ::close(folders.front());
}

TEST(SiteWalk, Names) {
    for (const char* name : {"a.html", "a.HTML", "a.htm", "a.Htm", "a.xhtml", "a.css", "a.CSS"}) {
        EXPECT_TRUE(IsPageName(name)) << name;
    }
    for (const char* name : {"a.html~", "a.shtml.gz", "a.txt", "html", "a.cs", "a.php"}) {
        EXPECT_FALSE(IsPageName(name)) << name;
    }
    EXPECT_TRUE(IsStyleSheetName("x.Css"));
    EXPECT_FALSE(IsStyleSheetName("x.html"));
}

}  // namespace
}  // namespace colvane::check
