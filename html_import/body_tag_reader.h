// Taking the colours of an existing page: find its BODY tag, then read the five colours out of it.
//
// The reader is no HTML parser. It treats the file as bytes in lines that end at CR (or CR LF; a
// lone LF ends nothing), looks at the first 129 lines, stops at a Ctrl-Z byte, and returns the
// upper-cased text from the first "<BODY" of a line (else its first "< BODY") to the first ">",
// at most 160 bytes. ApplyBodyTag then takes, for each attribute that stands as a name in the tag,
// a "#" and six hexadecimal digits within 19 bytes of the name. The search works on bytes handed
// to it through a ByteReader; FindBodyTag is the one thin function that touches a file.
#pragma once

#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "html_import/file_error.h"
#include "scheme/color_scheme.h"

namespace colvane {

inline constexpr int kTagSearchLines = 129;
inline constexpr std::size_t kMaxTagLength = 160;
/// A tag text longer than kMaxTagLength is cut to this many bytes.
inline constexpr std::size_t kCutTagLength = 159;
/// The bytes looked at from an attribute's name onwards, the name included.
inline constexpr std::size_t kAttributeWindow = 19;

/// Fills the start of the span; returns how many bytes it wrote, 0 at the end. Throws on failure.
using ByteReader = std::function<std::size_t(std::span<char>)>;

/// The BODY tag text of the bytes that `read` delivers, or none.
[[nodiscard]] std::optional<std::string> FindBodyTagIn(const ByteReader& read);
/// The BODY tag text of bytes in memory, or none.
[[nodiscard]] std::optional<std::string> FindBodyTagIn(std::string_view bytes);

/// The BODY tag text of a file, or none. Reads in blocks, so memory stays bounded for any file.
/// Throws FileError (a std::system_error: generic category, errno) when the file cannot be opened,
/// read or closed; a folder fails on its first read with EISDIR.
[[nodiscard]] std::optional<std::string> FindBodyTag(const std::filesystem::path& path);

/// Sets each role whose attribute holds a usable "#RRGGBB" value, through SetRoleHex; no clamp.
void ApplyBodyTag(ColorScheme& scheme, std::string_view tag);

/// The colour that the first six bytes spell in digits and capitals A-F, or kInvalidHex.
[[nodiscard]] HexColor HexToColor(std::string_view text);

/// The message for a failure of FindBodyTag, without a closing full stop:
///   ENOENT in an existing folder                    "ﾌｧｲﾙが見つかりません"
///   ENOENT in a missing folder, ENOTDIR, ENAMETOOLONG, an empty name
///                                                   "不正なﾌｧｲﾙ名です"
///   EMFILE, ENFILE                                  "ｵｰﾌﾟﾝしたﾌｧｲﾙが多すぎます"
///   EACCES, EPERM, EISDIR (a folder is no file to read)
///                                                   "ﾌｧｲﾙへのｱｸｾｽが拒否されました"
///   anything else                                   "I/O ｴﾗｰ (errno)"
[[nodiscard]] std::string FileErrorText(int error, const std::filesystem::path& path);

/// The text of the error report for a failure that ended a command, in UTF-8: FileErrorText for
/// a FileError or another system error, the message of any other exception ("不明なエラー" for
/// what is none), with a full stop appended when its last character sorts after ".".
[[nodiscard]] std::string FailureReportText(std::exception_ptr failure);

}  // namespace colvane
