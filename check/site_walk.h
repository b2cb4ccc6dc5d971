// Finding the pages and style sheets of a folder: depth first, the entries of each folder in the
// byte order of their names, links followed (a link back to a folder being walked is not).
#pragma once

#include <filesystem>
#include <string_view>

namespace colvane::check {

/// Whether a file's name is that of a page or a style sheet: *.html, *.htm, *.xhtml or *.css, in
/// any case (pages written on Windows are often *.HTM).
[[nodiscard]] bool IsPageName(std::string_view name);

/// Whether a name is that of a style sheet: *.css in any case.
[[nodiscard]] bool IsStyleSheetName(std::string_view name);

/// What a walk finds, in order.
class WalkVisitor {
  public:
    virtual ~WalkVisitor() = default;
    /// A regular file (or a link to one) with a page's name.
    virtual void File(const std::filesystem::path& file) = 0;
    /// A folder that could not be listed, or an entry with a page's name (or a link) whose file
    /// cannot be reached, or any entry whose path is longer than the system takes: errno.
    virtual void Failure(const std::filesystem::path& path, int error) = 0;
    /// A link to a folder that is being walked already; it is not followed.
    virtual void Cycle(const std::filesystem::path& link) = 0;
    /// Whether a folder, or an entry with a page's name, is left out of the walk (a folder with
    /// all it holds).
    virtual bool Skips(const std::filesystem::path& /*path*/, bool /*folder*/) { return false; }
};

/// Walks the folder; paths handed to the visitor begin with `folder` as it was given. Holds one
/// folder's names at a time for each level it is in.
void WalkFolder(const std::filesystem::path& folder, WalkVisitor& visitor);

}  // namespace colvane::check
