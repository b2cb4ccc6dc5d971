#include "check/page_file.h"

#include "page_style/page_colors.h"
#include "page_style/page_file.h"

namespace colvane::check {
namespace {

/// NUL bytes are looked for in this many bytes at the start, as other text tools do.
constexpr std::size_t kBinaryProbe = 8u << 10;

}  // namespace

std::string_view PageFile::Read(const std::filesystem::path& file) {
    bytes_ = css::InputFile(file).ReadAll(kMaxPageFileSize + 1).bytes;
    return bytes_;
}

std::string_view PageFile::ReadStandardInput() { return Read("/dev/stdin"); }

std::vector<PageNote> PageFile::Notes() const {
    std::vector<PageNote> notes;
    const std::string_view bytes = bytes_;
    if (bytes.empty()) {
        notes.push_back({NoteKind::EmptyFile, {}});
        return notes;
    }
    const bool utf16 = bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE");
    if (!utf16 && bytes.substr(0, kBinaryProbe).find('\0') != std::string_view::npos) {
        notes.push_back({NoteKind::BinaryFile, {}});
    }
    return notes;
}

}  // namespace colvane::check
