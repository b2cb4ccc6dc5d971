// The failure of a file that cannot be opened, read or closed, as every reader of files throws it:
// the BODY tag reader, the page reading and colvane-check. Header-only, so that a library that
// reads files needs no other part of html_import for it.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

namespace colvane {

/// The failure of a file that cannot be opened, read or closed: errno in the generic category,
/// and the name of the file.
class FileError : public std::system_error {
  public:
    FileError(int error, std::filesystem::path path)
        : std::system_error(error, std::generic_category(), path.string()),
          path_(std::move(path)) {}
    [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

  private:
    std::filesystem::path path_;
};

/// Whether a file's type is one that is read as a file: regular, or a folder (which fails with
/// EISDIR when it is read). A pipe waits for a writer, a device may never end or act when it is
/// opened, a socket is no file.
[[nodiscard]] inline bool IsFileType(mode_t mode) { return S_ISREG(mode) || S_ISDIR(mode); }

/// Throws FileError with EINVAL when the path names a pipe, a device or a socket, before it is
/// opened; a name that cannot be looked at is left for the opening to report.
inline void RefuseSpecialFile(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && !IsFileType(status.st_mode)) {
        throw FileError(EINVAL, path);
    }
}

/// The same for a file opened already (without waiting), as its name may have changed since.
inline void RefuseSpecialFile(int fd, const std::filesystem::path& path) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) throw FileError(errno, path);
    if (!IsFileType(status.st_mode)) throw FileError(EINVAL, path);
}

}  // namespace colvane
