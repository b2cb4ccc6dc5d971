#include "page_style/text_encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace colvane::css {
namespace {

/// Whether `bytes` are well-formed UTF-8, but for a character cut off at their end, and hold at
/// least one byte beyond ASCII.
bool IsUtf8BeyondAscii(std::string_view bytes) {
    bool beyondAscii = false;
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Runs of ASCII go eight bytes at a time.
        if (i + 8 <= bytes.size()) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + i, 8);
            if ((word & 0x8080808080808080u) == 0) {
                i += 8;
                continue;
            }
        }
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        beyondAscii = true;
        std::size_t length = 0;
        unsigned char low = 0x80;  // the bounds of the second byte
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;   // no overlong forms
            if (lead == 0xED) high = 0x9F;  // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
        } else {
            return false;
        }
        // A character cut off by the end of the bytes (a file read up to a limit) still counts
        // when what there is of it is right.
        const std::size_t end = std::min(i + length, bytes.size());
        if (i + 1 == end) return true;
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        if (second < low || second > high) return false;
        for (std::size_t k = 2; i + k < end; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return beyondAscii;
}

/// The encoding that a style sheet's first rule, `@charset "label";` written in exactly this
/// form, names; UTF-16 labels give UTF-8, as the rule's own bytes cannot be UTF-16.
std::optional<Encoding> CharsetRuleEncoding(std::string_view bytes) {
    constexpr std::string_view kStart = "@charset \"";
    constexpr std::size_t kCharsetRuleBytes = 1024;
    bytes = bytes.substr(0, kCharsetRuleBytes);
    if (!bytes.starts_with(kStart)) return std::nullopt;
    const std::size_t close = bytes.find('"', kStart.size());
    if (close == std::string_view::npos || bytes.substr(close + 1, 1) != ";") return std::nullopt;
    const std::optional<Encoding> encoding =
        EncodingForLabel(bytes.substr(kStart.size(), close - kStart.size()));
    if (encoding == Encoding::Utf16Be || encoding == Encoding::Utf16Le) return Encoding::Utf8;
    return encoding;
}

DecodedText DecodeWithoutMark(std::string bytes, Encoding encoding, std::size_t limit) {
    if (const auto mark = SniffByteOrderMark(bytes)) bytes.erase(0, mark->length);
    return DecodeText(std::move(bytes), encoding, limit);
}

}  // namespace

std::optional<ByteOrderMark> SniffByteOrderMark(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return ByteOrderMark{Encoding::Utf8, 3};
    if (bytes.starts_with("\xFE\xFF")) return ByteOrderMark{Encoding::Utf16Be, 2};
    if (bytes.starts_with("\xFF\xFE")) return ByteOrderMark{Encoding::Utf16Le, 2};
    return std::nullopt;
}

Encoding PageEncoding(std::string_view bytes) {
    if (const auto mark = SniffByteOrderMark(bytes)) return mark->encoding;
    if (const auto declared = PrescanForMetaCharset(bytes)) return *declared;
    // Chromium reads a local page that declares nothing as UTF-8 when it is valid UTF-8.
    return IsUtf8BeyondAscii(bytes) ? Encoding::Utf8 : Encoding::Windows1252;
}

Encoding StyleSheetEncoding(std::string_view bytes, std::optional<Encoding> environment) {
    if (const auto mark = SniffByteOrderMark(bytes)) return mark->encoding;
    if (const auto declared = CharsetRuleEncoding(bytes)) return *declared;
    return environment.value_or(Encoding::Utf8);
}

DecodedText DecodePage(std::string bytes, std::size_t limit) {
    const Encoding encoding = PageEncoding(bytes);
    return DecodeWithoutMark(std::move(bytes), encoding, limit);
}

DecodedText DecodeStyleSheet(std::string bytes, std::optional<Encoding> environment,
                             std::size_t limit) {
    const Encoding encoding = StyleSheetEncoding(bytes, environment);
    return DecodeWithoutMark(std::move(bytes), encoding, limit);
}

}  // namespace colvane::css
