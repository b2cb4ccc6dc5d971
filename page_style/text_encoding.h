// The character encoding of a page and of a style sheet, decided as a browser decides it, and the
// decoding of their bytes into the UTF-8 that the parsers read.
//
// A page: its byte order mark; else a charset that the prescan of its first bytes finds in a
// <meta> (meta_prescan.cpp); else, as Chromium reads a local file that declares nothing, UTF-8
// when all its bytes are valid UTF-8 and windows-1252 otherwise. A style sheet: its byte order
// mark; else its @charset rule in the one exact form; else the environment encoding (the link's
// charset attribute, or the encoding of the page or sheet that refers to it); else UTF-8.
// Encoding names and labels come from one table (encoding_labels.cpp); the decoders
// (text_decoding.cpp) are this file's own for UTF-8, UTF-16, windows-1252, x-user-defined and
// replacement, and glibc's iconv for the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace colvane::css {

/// The encodings a page or a sheet may be read in.
enum class Encoding : std::uint8_t {
    Utf8,
    Ibm866,
    Iso8859_2,
    Iso8859_3,
    Iso8859_4,
    Iso8859_5,
    Iso8859_6,
    Iso8859_7,
    Iso8859_8,
    Iso8859_8I,
    Iso8859_10,
    Iso8859_13,
    Iso8859_14,
    Iso8859_15,
    Iso8859_16,
    Koi8R,
    Koi8U,
    Macintosh,
    Windows874,
    Windows1250,
    Windows1251,
    Windows1252,
    Windows1253,
    Windows1254,
    Windows1255,
    Windows1256,
    Windows1257,
    Windows1258,
    XMacCyrillic,
    Gbk,
    Gb18030,
    Big5,
    EucJp,
    Iso2022Jp,
    ShiftJis,
    EucKr,
    Replacement,
    Utf16Be,
    Utf16Le,
    XUserDefined,
};

/// The encoding a label names, after trimming ASCII whitespace and folding ASCII case; nothing
/// for a label the table does not hold.
[[nodiscard]] std::optional<Encoding> EncodingForLabel(std::string_view label);

/// The encoding's name as the table writes it ("UTF-8", "windows-1252", "Shift_JIS").
[[nodiscard]] std::string_view EncodingName(Encoding encoding);

/// The encoding that a byte order mark at the start of `bytes` gives, and the mark's length.
struct ByteOrderMark {
    Encoding encoding = Encoding::Utf8;
    std::size_t length = 0;
};
[[nodiscard]] std::optional<ByteOrderMark> SniffByteOrderMark(std::string_view bytes);

/// The bytes the prescan looks at for a <meta> that names the page's encoding.
inline constexpr std::size_t kPrescanBytes = 1024;

/// The encoding that a <meta charset> or <meta http-equiv="content-type"> among the first
/// kPrescanBytes bytes of a page names, by the prescan of the byte stream (UTF-16 labels give
/// UTF-8, x-user-defined gives windows-1252); nothing when none does.
[[nodiscard]] std::optional<Encoding> PrescanForMetaCharset(std::string_view bytes);

/// The encoding that a meta content value such as "text/html; charset=EUC-JP" names.
[[nodiscard]] std::optional<Encoding> CharsetFromMetaContent(std::string_view content);

/// The encoding a page is read in, without its byte order mark.
[[nodiscard]] Encoding PageEncoding(std::string_view bytes);

/// The encoding a style sheet is read in, given the environment encoding of the page or sheet
/// that refers to it (none for a sheet read alone).
[[nodiscard]] Encoding StyleSheetEncoding(std::string_view bytes,
                                          std::optional<Encoding> environment);

/// Text decoded into UTF-8.
struct DecodedText {
    std::string text;
    Encoding encoding = Encoding::Utf8;
    /// The decoded text went beyond the limit and was cut at a character's boundary.
    bool cut = false;
};

/// `bytes`, without a byte order mark, decoded from `encoding` into at most `limit` bytes of
/// UTF-8; bytes that do not decode become U+FFFD. UTF-8 is passed on as it is: the parsers
/// replace what is no UTF-8 as they read.
[[nodiscard]] DecodedText DecodeText(std::string bytes, Encoding encoding, std::size_t limit);

/// A page's bytes in the encoding that PageEncoding gives.
[[nodiscard]] DecodedText DecodePage(std::string bytes, std::size_t limit);

/// A style sheet's bytes in the encoding that StyleSheetEncoding gives.
[[nodiscard]] DecodedText DecodeStyleSheet(std::string bytes, std::optional<Encoding> environment,
                                           std::size_t limit);

}  // namespace colvane::css
