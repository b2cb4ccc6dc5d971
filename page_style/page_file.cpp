#include "page_style/page_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "html_import/file_error.h"
#include "page_style/text_encoding.h"

namespace colvane::css {

namespace {

/// A file's size is only a hint: the buffer starts at it (or this, for pipes and empty files) and
/// doubles while more comes.
constexpr std::size_t kFirstBuffer = 4096;

}  // namespace

InputFile::InputFile(const std::filesystem::path& path, Kind kind)
    // A page may name a pipe, whose opening would wait for a writer, or a device that never ends:
    // such names are opened without waiting and refused before anything is read.
    : path_(path),
      fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | (kind == Kind::Any ? 0 : O_NONBLOCK))) {
    if (fd_ < 0) Fail();
    const mode_t mode = kind == Kind::Any ? 0 : Status().st_mode;
    if ((kind == Kind::RegularOnly && !S_ISREG(mode)) ||
        (kind == Kind::FileOnly && !IsFileType(mode))) {
        ::close(std::exchange(fd_, -1));
        errno = EINVAL;
        Fail();
    }
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

struct stat InputFile::Status() const {
    struct stat status {};
    if (::fstat(fd_, &status) != 0) Fail();
    return status;
}

bool InputFile::ReadAll(std::string& bytes, std::size_t limit) {
    const struct stat status = Status();
    const auto hint = S_ISREG(status.st_mode) ? static_cast<std::size_t>(status.st_size) : 0;
    // One byte beyond the limit tells whether the file goes on.
    bytes.resize(std::min(std::max(hint + 1, kFirstBuffer), limit + 1));
    std::size_t size = 0;
    for (;;) {
        if (size == bytes.size()) {
            if (size > limit) break;
            bytes.resize(std::min(size * 2, limit + 1));
        }
        const ssize_t got = ::read(fd_, bytes.data() + size, bytes.size() - size);
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail();
        }
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
    }
    const bool cut = size > limit;
    bytes.resize(std::min(size, limit));
    if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR) Fail();
    return cut;
}

FileBytes InputFile::ReadAll(std::size_t limit) {
    FileBytes file;
    file.cut = ReadAll(file.bytes, limit);
    return file;
}

void InputFile::Fail() const { throw FileError(errno, path_); }

}  // namespace colvane::css

namespace colvane {
namespace {

/// NUL bytes are looked for in this many bytes at the start, as other text tools do.
constexpr std::size_t kBinaryProbe = 8u << 10;

}  // namespace

std::string_view PageFile::Read(const std::filesystem::path& file) {
    RefuseSpecialFile(file);
    css::InputFile input(file, css::InputFile::Kind::FileOnly);
    (void)input.ReadAll(bytes_, kMaxPageFileSize + 1);
    return bytes_;
}

std::string_view PageFile::ReadStandardInput() {
    // Whatever standard input is, a pipe most often, it was chosen to be read.
    (void)css::InputFile("/dev/stdin").ReadAll(bytes_, kMaxPageFileSize + 1);
    return bytes_;
}

std::vector<PageNote> PageFile::Notes() const {
    std::vector<PageNote> notes;
    const std::string_view bytes = bytes_;
    if (bytes.empty()) {
        notes.push_back({NoteKind::EmptyFile, {}});
        return notes;
    }
    // A page read as UTF-16 (by its byte order mark, or an XML declaration in UTF-16) holds NULs.
    const css::Encoding encoding = css::PageEncoding(bytes.substr(0, css::kPrescanBytes));
    const bool utf16 = encoding == css::Encoding::Utf16Le || encoding == css::Encoding::Utf16Be;
    if (!utf16 && bytes.substr(0, kBinaryProbe).find('\0') != std::string_view::npos) {
        notes.push_back({NoteKind::BinaryFile, {}});
    }
    return notes;
}

}  // namespace colvane
