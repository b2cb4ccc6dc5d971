// Reading one file (or standard input) for the page reader: whole, up to one byte past the reader's
// limit (so that the reader notes a file it cuts), with what the checker says of the bytes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "page_style/page_notes.h"

namespace colvane::check {

class PageFile {
  public:
    /// The file's bytes, valid until the next read. Throws FileError (errno and the name) when the
    /// file cannot be opened, read or closed; a folder fails with EISDIR.
    std::string_view Read(const std::filesystem::path& file);
    /// The same for standard input.
    std::string_view ReadStandardInput();

    /// What the checker notes of the bytes last read: an empty file, a binary file (a NUL byte
    /// near the start and no UTF-16 byte order mark).
    [[nodiscard]] std::vector<PageNote> Notes() const;

  private:
    std::string bytes_;
};

}  // namespace colvane::check
