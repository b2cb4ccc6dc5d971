// The failure of a file that cannot be opened, read or closed, as every reader of files throws it:
// the BODY tag reader, the page reading and colvane-check. Header-only, so that a library that
// reads files needs no other part of html_import for it.
#pragma once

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

}  // namespace colvane
