// Reading a page or a style sheet from its file: whole and up to a limit (text_encoding decodes
// the bytes). The window's page command, colvane-check and the page reading itself read a page's
// file through PageFile; linked sheets are read through InputFile behind the sheet loader.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "page_style/page_notes.h"

namespace colvane {

/// Files larger than this are read up to it, with a note.
inline constexpr std::size_t kMaxPageFileSize = 32u << 20;

/// A page's file read whole, one after another into a buffer that is reused from file to file.
class PageFile {
  public:
    /// The file's bytes, up to one byte past kMaxPageFileSize so that the reading notes a file it
    /// cuts; valid until the next read. Throws FileError (errno and the name) when the file cannot
    /// be opened, read or closed; a folder fails with EISDIR, a pipe, device or socket with
    /// EINVAL before it is opened.
    std::string_view Read(const std::filesystem::path& file);
    /// The same for standard input.
    std::string_view ReadStandardInput();

    /// What the bytes last read say of the file: that it is empty, or binary (a NUL byte near the
    /// start of a page that is not read as UTF-16).
    [[nodiscard]] std::vector<PageNote> Notes() const;

  private:
    std::string bytes_;
};

}  // namespace colvane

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
        FileOnly,     // a page named: a regular file or a folder; anything else fails with EINVAL
    };
    explicit InputFile(const std::filesystem::path& path, Kind kind = Kind::Any);
    /// A file opened already, as `fd`, which it then owns.
    InputFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    [[nodiscard]] struct stat Status() const;
    /// The whole file, or its first `limit` bytes, in place of what `bytes` held (its memory is
    /// kept); whether the file went on beyond the limit. Closes the file. A folder fails with
    /// EISDIR.
    bool ReadAll(std::string& bytes, std::size_t limit);
    /// The same into a new string.
    [[nodiscard]] FileBytes ReadAll(std::size_t limit);

  private:
    [[noreturn]] void Fail() const;

    std::filesystem::path path_;
    int fd_;
};

}  // namespace colvane::css
