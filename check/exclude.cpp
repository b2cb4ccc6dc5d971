#include "check/exclude.h"

#include <fnmatch.h>

namespace colvane::check {

ExcludePatterns::ExcludePatterns(const std::vector<std::string>& patterns) {
    for (std::string glob : patterns) {
        Pattern pattern;
        while (glob.size() > 1 && glob.ends_with('/')) {
            glob.pop_back();
            pattern.foldersOnly = true;
        }
        if (glob.starts_with("./")) glob.erase(0, 2);
        if (glob.starts_with('/')) {
            glob.erase(0, 1);
            pattern.anchored = true;
        }
        if (glob.empty()) continue;
        pattern.anchored = pattern.anchored || glob.find('/') != std::string::npos;
        pattern.crossesFolders = glob.find("**") != std::string::npos;
        pattern.globs.push_back(glob);
        if (pattern.crossesFolders) {
            // "**/" may stand for no folder at all: "a/**/b" matches "a/b".
            for (std::size_t at = glob.find("**/"); at != std::string::npos;
                 at = glob.find("**/", at)) {
                if (at == 0 || glob[at - 1] == '/') {
                    glob.erase(at, 3);
                    pattern.globs.push_back(glob);
                } else {
                    at += 3;
                }
            }
        }
        patterns_.push_back(std::move(pattern));
    }
}

bool ExcludePatterns::Excludes(std::string_view relative, bool folder) const {
    const std::size_t slash = relative.rfind('/');
    const std::string path(relative);
    const std::string name(slash == std::string_view::npos ? relative : relative.substr(slash + 1));
    for (const Pattern& pattern : patterns_) {
        if (pattern.foldersOnly && !folder) continue;
        const int flags = pattern.crossesFolders ? 0 : FNM_PATHNAME;
        const std::string& subject = pattern.anchored ? path : name;
        for (const std::string& glob : pattern.globs) {
            if (::fnmatch(glob.c_str(), subject.c_str(), flags) == 0) return true;
        }
    }
    return false;
}

}  // namespace colvane::check
