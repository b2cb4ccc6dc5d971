// The files a page may have read: linked and imported style sheets only from inside the site's
// root folder, and only regular files. Whatever lies outside (an absolute path elsewhere, "../"
// past the root, a file: URL, a link that leads out, /proc, /sys, /dev) fails alike with EXDEV
// before anything of it is looked at, so that the notes tell nothing of files outside the site.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "page_style/sheet_loader.h"

namespace colvane::css {

/// Style sheets from inside `root`: resolved beneath it with no way out through "..", links or
/// mounts, checked to be a regular file before they are opened and again on the open file.
class SiteFileSystem final : public FileSystem {
  public:
    enum class Slash : std::uint8_t {
        FromFileSystem,  // "/x.css" names /x.css, which must lie inside the root
        FromRoot,        // "/x.css" names x.css in the root, as a web server serves the site
    };
    /// Throws FileError when the root cannot be opened. Relative paths given to it later are
    /// taken from the working folder of now.
    explicit SiteFileSystem(const std::filesystem::path& root, Slash slash = Slash::FromFileSystem);
    ~SiteFileSystem() override;
    SiteFileSystem(const SiteFileSystem&) = delete;
    SiteFileSystem& operator=(const SiteFileSystem&) = delete;

    [[nodiscard]] std::unique_ptr<OpenedFile> Open(const std::filesystem::path& path) override;
    [[nodiscard]] std::unique_ptr<OpenedFile> TryOpen(const std::filesystem::path& path,
                                                      int& error) override;
    [[nodiscard]] std::string Identity(const std::filesystem::path& path) override;

    /// The root, absolute with its links resolved.
    [[nodiscard]] const std::filesystem::path& root() const { return root_; }

  private:
    /// The path below the root, or empty when it lies outside.
    [[nodiscard]] std::filesystem::path Inside(const std::filesystem::path& path) const;

    std::filesystem::path root_;
    /// The working folder when the site was opened, which relative paths start from.
    std::filesystem::path workingFolder_;
    Slash slash_;
    int rootFd_;
};

/// The root of the window's reading of a page in `folder`: the user's home folder when the page
/// lies below it (a site's pages link sheets in the folders above them), else the page's folder.
[[nodiscard]] std::filesystem::path WindowSiteRoot(const std::filesystem::path& folder);

}  // namespace colvane::css
