// ASCII text helpers for markup and addresses, where the standards compare and split by ASCII
// rules only.
#pragma once

#include <cstddef>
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

[[nodiscard]] inline std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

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
