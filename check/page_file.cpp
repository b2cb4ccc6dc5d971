#include "check/page_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "html_import/body_tag_reader.h"
#include "page_style/page_colors.h"

namespace colvane::check {
namespace {

constexpr std::size_t kFirstBlock = 64u << 10;
/// NUL bytes are looked for in this many bytes at the start, as other text tools do.
constexpr std::size_t kBinaryProbe = 8u << 10;

}  // namespace

std::string_view PageFile::Read(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) throw FileError(errno, file);
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(fd);
        throw FileError(EISDIR, file);
    }
    std::string_view bytes;
    try {
        bytes = ReadAll(fd, file);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0) throw FileError(errno, file);
    return bytes;
}

std::string_view PageFile::ReadStandardInput() { return ReadAll(STDIN_FILENO, "-"); }

std::string_view PageFile::ReadAll(int fd, const std::filesystem::path& name) {
    // One byte beyond the limit tells a file that is cut from one that just fits.
    constexpr std::size_t kWanted = kMaxPageFileSize + 1;
    size_ = 0;
    if (buffer_.size() < kFirstBlock) buffer_.resize(kFirstBlock);
    while (size_ < kWanted) {
        if (size_ == buffer_.size()) buffer_.resize(std::min(buffer_.size() * 2, kWanted));
        const ssize_t got = ::read(fd, buffer_.data() + size_, buffer_.size() - size_);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw FileError(errno, name);
        }
        if (got == 0) break;
        size_ += static_cast<std::size_t>(got);
    }
    cut_ = size_ > kMaxPageFileSize;
    size_ = std::min(size_, kMaxPageFileSize);
    return {buffer_.data(), size_};
}

std::vector<std::string> PageFile::Notes() const {
    std::vector<std::string> notes;
    const std::string_view bytes(buffer_.data(), size_);
    if (bytes.empty()) {
        notes.emplace_back("空のファイルです");
        return notes;
    }
    const bool utf16 = bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE");
    if (!utf16 && bytes.substr(0, kBinaryProbe).find('\0') != std::string_view::npos) {
        notes.emplace_back("バイナリファイルのようです（NULバイトを含みます）");
    }
    if (cut_)
        notes.push_back("ファイルが大きすぎるため、先頭の" +
                        std::to_string(kMaxPageFileSize >> 20) + " MiBだけを読みました");
    return notes;
}

}  // namespace colvane::check
