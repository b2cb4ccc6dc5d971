// Paths left out of the walk of a folder, named by patterns as .gitignore writes them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace colvane::check {

/// Patterns matched with fnmatch against a path relative to the folder that was named, names
/// separated by "/". A pattern without "/" matches a name at any depth ("*.min.css",
/// "node_modules"); one with "/" matches from the folder's top ("vendor/*", a leading "/" is
/// dropped), its "*" never crossing a "/" unless written "**". A pattern ending in "/" matches
/// folders only. A folder that matches is left out with all it holds.
class ExcludePatterns {
  public:
    ExcludePatterns() = default;
    explicit ExcludePatterns(const std::vector<std::string>& patterns);

    /// Whether the path (relative, "a/b.html") is left out; `folder` when it names a folder.
    [[nodiscard]] bool Excludes(std::string_view relative, bool folder) const;
    [[nodiscard]] bool empty() const { return patterns_.empty(); }

  private:
    struct Pattern {
        /// The glob, and where it holds "**/", the same without it ("**/a" matches "a" too).
        std::vector<std::string> globs;
        bool anchored = false;        // matched against the whole relative path
        bool foldersOnly = false;     // written with a trailing "/"
        bool crossesFolders = false;  // holds "**"
    };
    std::vector<Pattern> patterns_;
};

}  // namespace colvane::check
