// Reading one file (or standard input) whole, up to the page reader's limit, into a buffer that is
// kept from one file to the next.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace colvane::check {

class PageFile {
  public:
    /// The file's bytes, valid until the next read. Throws FileError (errno and the name) when the
    /// file cannot be opened, read or closed; a folder fails with EISDIR.
    std::string_view Read(const std::filesystem::path& file);
    /// The same for standard input, named "-" in a FileError.
    std::string_view ReadStandardInput();

    /// What the checker says of the bytes last read, in the program's Japanese: an empty file, a
    /// binary file (a NUL byte and no UTF-16 byte order mark), a file cut at the limit.
    [[nodiscard]] std::vector<std::string> Notes() const;

  private:
    std::string_view ReadAll(int fd, const std::filesystem::path& name);

    std::string buffer_;
    std::size_t size_ = 0;
    bool cut_ = false;
};

}  // namespace colvane::check
