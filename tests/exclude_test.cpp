#include "check/exclude.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/site_walk.h"
#include "scratch_folder.h"

namespace colvane::check {
namespace {

struct ExcludeCase {
    const char* pattern;
    const char* path;
    bool folder;
    bool excluded;
};
class ExcludeTest : public ::testing::TestWithParam<ExcludeCase> {};

TEST_P(ExcludeTest, AsGitignoreWritesThem) {
    const ExcludeCase& c = GetParam();
    EXPECT_EQ(ExcludePatterns({c.pattern}).Excludes(c.path, c.folder), c.excluded)
        << c.pattern << " " << c.path;
}

INSTANTIATE_TEST_SUITE_P(Patterns, ExcludeTest,
                         ::testing::Values(
                             // With a "/", from the folder's top, "*" within one name.
                             ExcludeCase{"vendor/*", "vendor/a.html", false, true},
                             ExcludeCase{"vendor/*", "vendor/sub", true, true},
                             ExcludeCase{"vendor/*", "docs/vendor/a.html", false, false},
                             ExcludeCase{"vendor/*.html", "vendor/sub/a.html", false, false},
                             ExcludeCase{"/drafts", "drafts", true, true},
                             ExcludeCase{"/drafts", "a/drafts", true, false},
                             ExcludeCase{"./drafts/*", "drafts/x.html", false, true},
                             // Without a "/", a name at any depth.
                             ExcludeCase{"*.min.css", "css/site.min.css", false, true},
                             ExcludeCase{"*.min.css", "css/site.css", false, false},
                             ExcludeCase{"node_modules", "a/b/node_modules", true, true},
                             ExcludeCase{"a.html", "sub/ba.html", false, false},
                             // A trailing "/": folders only.
                             ExcludeCase{"build/", "build", true, true},
                             ExcludeCase{"build/", "x/build", true, true},
                             ExcludeCase{"build/", "build", false, false},
                             // "**" crosses folders, and may stand for none.
                             ExcludeCase{"docs/**/*.html", "docs/a/b/c.html", false, true},
                             ExcludeCase{"docs/**/old", "docs/old", true, true},
                             ExcludeCase{"**/old.html", "old.html", false, true},
                             ExcludeCase{"**/old.html", "a/b/old.html", false, true},
                             ExcludeCase{"**/old.html", "a/b/new.html", false, false}),
                         [](const auto& test) { return "Case" + std::to_string(test.index); });

TEST(Exclude, NothingWithoutPatterns) {
    EXPECT_FALSE(ExcludePatterns().Excludes("a.html", false));
    EXPECT_FALSE(ExcludePatterns({"/", ""}).Excludes("a.html", false));
    EXPECT_TRUE(ExcludePatterns({"x", "*.html"}).Excludes("a.html", false));
}

/// The walk with patterns, writing down what it hands on.
class Excluding : public WalkVisitor {
  public:
    Excluding(std::string root, const std::vector<std::string>& patterns)
        : root_(std::move(root)), patterns_(patterns) {}
    void File(const std::filesystem::path& file) override { seen.push_back(Relative(file)); }
    void Failure(const std::filesystem::path& path, int) override {
        seen.push_back("failure " + Relative(path));
    }
    void Cycle(const std::filesystem::path& link) override {
        seen.push_back("cycle " + Relative(link));
    }
    bool Skips(const std::filesystem::path& path, bool folder) override {
        return patterns_.Excludes(Relative(path), folder);
    }
    std::vector<std::string> seen;

  private:
    std::string Relative(const std::filesystem::path& path) const {
        return path.native().substr(root_.size());
    }
    std::string root_;
    ExcludePatterns patterns_;
};

TEST(Exclude, TheWalkLeavesOutWhatMatchesAndAllAFolderHolds) {
    const testing::ScratchFolder scratch;
    for (const char* name : {"index.html", "vendor/lib.html", "vendor/sub/deep.html",
                             "docs/vendor/keep.html", "css/site.min.css", "css/site.css"}) {
        scratch.Write(name, "<body>");
    }
    std::filesystem::create_symlink("missing.html", scratch.path() / "vendor/gone.html");
    std::filesystem::create_directory_symlink("..", scratch.path() / "vendor/up");
    Excluding walk(scratch.path().native() + "/", {"vendor/*", "*.min.css"});
    WalkFolder(scratch.path().native() + "/", walk);
    EXPECT_EQ(walk.seen,
              (std::vector<std::string>{"css/site.css", "docs/vendor/keep.html", "index.html"}));
}

}  // namespace
}  // namespace colvane::check
