#include "html_import/body_tag_reader.h"

#include "html_import/candidate_search.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

namespace colvane {
namespace {

using detail::kCr;
using detail::kEndOfFile;
using detail::Upper;
constexpr char kLf = '\n';
constexpr std::size_t kBlockSize = 128 * 1024;
// A match of "< BODY" needs six bytes; a tag text needs one more than kMaxTagLength to know
// whether it must be cut.
constexpr std::size_t kMatchBytes = 6;
constexpr std::size_t kCaptureBytes = kMaxTagLength + 1;
constexpr std::size_t kBufferSize = kBlockSize + kCaptureBytes;

/// Whether the bytes at `at` spell `word` (capitals and blanks) once upper-cased.
bool Spells(const char* at, std::string_view word) {
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (Upper(at[i]) != word[i]) return false;
    }
    return true;
}

class TagScanner {
  public:
    explicit TagScanner(const ByteReader& read) : read_(read), buffer_(new char[kBufferSize]) {}

    std::optional<std::string> Run() {
        for (int line = 0; line < kTagSearchLines; ++line) {
            if (Available(1) == 0 || buffer_[pos_] == kEndOfFile) return std::nullopt;
            std::optional<std::string> spaced;  // the line's first "< BODY", if it has no "<BODY"
            for (;;) {
                if (Available(kMatchBytes) == 0) return spaced;
                const std::size_t limit = eof_ ? end_ : end_ - (kMatchBytes - 1);
                const std::size_t at = detail::FindCandidate(buffer_.get(), pos_, limit, end_);
                if (at == limit) {
                    pos_ = limit;
                    continue;
                }
                const char c = buffer_[at];
                if (c == kEndOfFile) return spaced;
                if (c == kCr) {
                    pos_ = at + 1;
                    if (Available(1) != 0 && buffer_[pos_] == kLf) ++pos_;
                    if (spaced) return spaced;
                    break;
                }
                // Short of the end of the input, `limit` leaves the six bytes of a match readable.
                pos_ = at;
                const std::size_t known = end_ - at;
                const bool body = known >= 5 && Spells(&buffer_[at + 1], "BODY");
                if (body || (!spaced && known >= 6 && Spells(&buffer_[at + 1], " BODY"))) {
                    const std::size_t ahead = Available(kCaptureBytes);
                    if (body) return Capture(ahead);
                    spaced = Capture(ahead);
                }
                ++pos_;
            }
        }
        return std::nullopt;
    }

  private:
    /// Makes at least `wanted` bytes available from pos_ unless the input ends first; returns
    /// how many are available.
    std::size_t Available(std::size_t wanted) {
        if (end_ - pos_ >= wanted || eof_) return end_ - pos_;
        std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
        while (end_ < wanted && !eof_) {
            const std::size_t got = read_(std::span<char>(buffer_.get() + end_, kBlockSize));
            eof_ = got == 0;
            end_ += std::min(got, kBlockSize);
        }
        return end_ - pos_;
    }

    /// The tag text from pos_: up to its first ">", else to the line's end; cut when too long.
    std::string Capture(std::size_t available) const {
        std::string tag;
        const std::size_t last = std::min(available, kCaptureBytes);
        for (std::size_t i = 0; i < last; ++i) {
            const char c = buffer_[pos_ + i];
            if (c == kCr || c == kEndOfFile) break;
            tag.push_back(Upper(c));
            if (c == '>') break;
        }
        if (tag.size() > kMaxTagLength) tag.resize(kCutTagLength);
        return tag;
    }

    const ByteReader& read_;
    std::unique_ptr<char[]> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
};

class ReadOnlyFile {
  public:
    explicit ReadOnlyFile(const std::filesystem::path& path)
        : path_(path),
          fd_((RefuseSpecialFile(path), ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK))) {
        if (fd_ < 0) Fail();
        try {
            RefuseSpecialFile(fd_, path_);
        } catch (...) {
            ::close(fd_);
            throw;
        }
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile() {
        if (fd_ >= 0) ::close(fd_);
    }

    std::size_t Read(std::span<char> into) {
        for (;;) {
            const ssize_t got = ::read(fd_, into.data(), into.size());
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR) Fail();
        }
    }

    void Close() {
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0 && errno != EINTR) Fail();
    }

  private:
    [[noreturn]] void Fail() const { throw FileError(errno, path_); }

    std::filesystem::path path_;
    int fd_;
};

constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == kLf; }

/// Whether an attribute name ends at `end` in a way that makes it a name: blanks, tabs or line
/// feeds may follow, then "=". Gives the index of the "=", or npos.
std::size_t EqualsAfterName(std::string_view tag, std::size_t end) {
    std::size_t i = end;
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    return i < tag.size() && tag[i] == '=' ? i : std::string_view::npos;
}

struct Attribute {
    std::string_view name;
    ColorRole role;
};
constexpr std::array<Attribute, kRoleCount> kAttributes{{
    {"BGCOLOR", ColorRole::Back},
    {"TEXT", ColorRole::Text},
    {"LINK", ColorRole::Link},
    {"VLINK", ColorRole::Vlink},
    {"ALINK", ColorRole::Alink},
}};

/// The colour of one attribute, or kInvalidHex when it is missing or its value is not usable.
HexColor AttributeValue(std::string_view tag, std::string_view name) {
    for (std::size_t at = tag.find(name); at != std::string_view::npos;
         at = tag.find(name, at + 1)) {
        if (at == 0 || !IsSpace(tag[at - 1])) continue;
        const std::size_t equals = EqualsAfterName(tag, at + name.size());
        if (equals == std::string_view::npos) continue;

        const std::string_view window = tag.substr(at, kAttributeWindow);
        const std::size_t hash = window.find('#');
        if (hash == std::string_view::npos) return kInvalidHex;
        int quotes = 0;
        for (std::size_t i = equals + 1; i < at + hash; ++i) {
            if (tag[i] == '"' || tag[i] == '\'') {
                if (++quotes > 1) return kInvalidHex;
            } else if (!IsSpace(tag[i])) {
                return kInvalidHex;
            }
        }
        return HexToColor(window.substr(hash + 1, 6));
    }
    return kInvalidHex;
}

}  // namespace

std::optional<std::string> FindBodyTagIn(const ByteReader& read) { return TagScanner(read).Run(); }

std::optional<std::string> FindBodyTagIn(std::string_view bytes) {
    const ByteReader read = [&bytes](std::span<char> into) {
        const std::size_t n = std::min(into.size(), bytes.size());
        std::memcpy(into.data(), bytes.data(), n);
        bytes.remove_prefix(n);
        return n;
    };
    return FindBodyTagIn(read);
}

std::optional<std::string> FindBodyTag(const std::filesystem::path& path) {
    ReadOnlyFile file(path);
    const ByteReader read = [&file](std::span<char> into) { return file.Read(into); };
    std::optional<std::string> tag = FindBodyTagIn(read);
    file.Close();
    return tag;
}

void ApplyBodyTag(ColorScheme& scheme, std::string_view tag) {
    std::array<HexColor, kRoleCount> values{};
    for (std::size_t i = 0; i < kAttributes.size(); ++i) {
        values[i] = AttributeValue(tag, kAttributes[i].name);
    }
    for (std::size_t i = 0; i < kAttributes.size(); ++i) {
        if (values[i] != kInvalidHex) SetRoleHex(scheme, kAttributes[i].role, values[i]);
    }
}

HexColor HexToColor(std::string_view text) {
    if (text.size() < 6) return kInvalidHex;
    HexColor value = 0;
    for (char c : text.substr(0, 6)) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return kInvalidHex;
        }
        value = value << 4 | digit;
    }
    return value;
}

}  // namespace colvane
