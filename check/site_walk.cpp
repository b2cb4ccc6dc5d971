#include "check/site_walk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <vector>

namespace colvane::check {
namespace {

bool EndsWithCaseless(std::string_view name, std::string_view suffix) {
    if (name.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<long>(suffix.size()),
                      [](char s, char n) { return s == (n >= 'A' && n <= 'Z' ? n + 32 : n); });
}

struct FolderId {
    dev_t device;
    ino_t inode;
    friend bool operator==(const FolderId&, const FolderId&) = default;
};

/// The names in a folder, sorted byte by byte; errno when it cannot be listed.
int ListFolder(const std::filesystem::path& folder, std::vector<std::string>& names) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return errno;
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            error = errno;
            break;
        }
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return error;
}

void Walk(const std::filesystem::path& folder, std::vector<FolderId>& walking,
          WalkVisitor& visitor) {
    std::vector<std::string> names;
    if (const int error = ListFolder(folder, names); error != 0) {
        visitor.Failure(folder, error);
        if (names.empty()) return;
    }
    for (const std::string& name : names) {
        const std::filesystem::path path = folder / name;
        struct stat status {};
        if (::stat(path.c_str(), &status) != 0) {
            const int error = errno;
            struct stat link {};
            const bool isLink = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
            // A path past the system's limit may hold pages below it: it is reported, not skipped.
            if ((IsPageName(name) || (isLink && error == ELOOP) || error == ENAMETOOLONG) &&
                !visitor.Skips(path, false)) {
                visitor.Failure(path, error);
            }
            continue;
        }
        if (S_ISDIR(status.st_mode)) {
            if (visitor.Skips(path, true)) continue;
            const FolderId id{status.st_dev, status.st_ino};
            if (std::find(walking.begin(), walking.end(), id) != walking.end()) {
                visitor.Cycle(path);
                continue;
            }
            walking.push_back(id);
            Walk(path, walking, visitor);
            walking.pop_back();
        } else if (S_ISREG(status.st_mode) && IsPageName(name) && !visitor.Skips(path, false)) {
            visitor.File(path);
        }
    }
}

}  // namespace

bool IsPageName(std::string_view name) {
    static constexpr std::array<std::string_view, 4> kSuffixes{".html", ".htm", ".xhtml", ".css"};
    return std::any_of(kSuffixes.begin(), kSuffixes.end(),
                       [name](std::string_view suffix) { return EndsWithCaseless(name, suffix); });
}

bool IsStyleSheetName(std::string_view name) { return EndsWithCaseless(name, ".css"); }

void WalkFolder(const std::filesystem::path& folder, WalkVisitor& visitor) {
    std::vector<FolderId> walking;
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0) walking.push_back({status.st_dev, status.st_ino});
    Walk(folder, walking, visitor);
}

}  // namespace colvane::check
