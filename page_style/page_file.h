// Reading a page or a style sheet from its file: whole, up to a limit, and as UTF-8 by its byte
// order mark.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace colvane::css {

struct FileBytes {
    std::string bytes;
    bool cut = false;  // the file was longer than the limit
};

/// An open file; every failure throws FileError with errno, as FindBodyTag does.
class InputFile {
  public:
    enum class Kind : std::uint8_t {
        Any,          // whatever the user named: a pipe or a device is read as it comes
        RegularOnly,  // a file a page names: anything but a regular file fails with EINVAL
    };
    explicit InputFile(const std::filesystem::path& path, Kind kind = Kind::Any);
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    [[nodiscard]] struct stat Status() const;
    /// The whole file, or its first `limit` bytes; closes the file. A folder fails with EISDIR.
    [[nodiscard]] FileBytes ReadAll(std::size_t limit);

  private:
    [[noreturn]] void Fail() const;

    std::filesystem::path path_;
    int fd_;
};

/// The text as UTF-8 by its byte order mark: UTF-8 with the mark dropped, UTF-16 (either order)
/// decoded with unpaired surrogates as U+FFFD; bytes without a mark are passed on as they are
/// (the parsers replace what is no UTF-8).
[[nodiscard]] std::string DecodeByBom(std::string bytes);

}  // namespace colvane::css
