// ASCII text helpers for CSS, markup and addresses, where the standards compare, split and
// fold case by ASCII rules only, read hex digits and write UTF-8 for escapes and decoding, and
// write colours as hex for the sheets the reading makes of HTML attributes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace colvane::css {

constexpr bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
/// Space, tab, line feed, form feed and carriage return.
constexpr bool IsAsciiWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

/// The value of a hex digit (0-9, a-f, A-F), or -1 for anything else.
constexpr int HexDigitValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// An ASCII upper-case letter in lower case; every other byte as it is.
constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

[[nodiscard]] inline std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return AsciiLower(c); });
    return lower;
}

/// `text` in ASCII lower case, written into `buffer`; empty when it does not fit, as no name
/// that the buffer is made for is longer.
[[nodiscard]] constexpr std::string_view AsciiLowerInto(std::string_view text,
                                                        std::span<char> buffer) {
    if (text.size() > buffer.size()) return {};
    std::transform(text.begin(), text.end(), buffer.begin(), [](char c) { return AsciiLower(c); });
    return {buffer.data(), text.size()};
}

/// Whether two texts are equal when ASCII letters are folded to lower case, as CSS compares
/// keywords and HTML compares names.
[[nodiscard]] bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

/// Appends the code point `cp` (at most U+10FFFF) in UTF-8.
void AppendUtf8(std::string& out, std::uint32_t cp);

/// A colour packed as 0xRRGGBB as CSS writes it: "#rrggbb" in lower case; higher bits ignored.
[[nodiscard]] std::string HexColorText(std::uint32_t rgb);

[[nodiscard]] constexpr std::string_view TrimAsciiWhitespace(std::string_view text) {
    while (!text.empty() && IsAsciiWhitespace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsAsciiWhitespace(text.back())) text.remove_suffix(1);
    return text;
}

/// The words of `text` between runs of ASCII whitespace.
[[nodiscard]] inline std::vector<std::string_view> SplitAsciiWhitespace(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsAsciiWhitespace(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsAsciiWhitespace(text[i])) ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

/// Addresses in the reading's notes are cut to this many bytes.
inline constexpr std::size_t kMaxNoteAddress = 80;

/// An address as a note names it: without surrounding whitespace, cut at a character boundary
/// with "…" when it is long.
[[nodiscard]] inline std::string NoteAddress(std::string_view address) {
    address = TrimAsciiWhitespace(address);
    if (address.size() <= kMaxNoteAddress) return std::string(address);
    std::size_t cut = kMaxNoteAddress;
    while (cut > 0 && (static_cast<unsigned char>(address[cut]) & 0xC0) == 0x80) --cut;
    return std::string(address.substr(0, cut)) + "…";
}

}  // namespace colvane::css
