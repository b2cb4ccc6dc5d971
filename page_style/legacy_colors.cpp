// The HTML standard's rules for parsing a legacy colour value, step by step.
//
// The value comes as the page's text in UTF-8, decoded from the page's own encoding; a UTF-8
// page is passed on as it is, so its bytes are read the way a browser decodes UTF-8: each
// maximal ill-formed subsequence counts as one U+FFFD, so a broken byte is one character that is
// no hex digit, and a well-formed character outside the BMP is one code point that the rules turn
// into "00".
#include "page_style/legacy_colors.h"

#include <array>
#include <string>

#include "page_style/ascii.h"
#include "page_style/css_tokenizer.h"
#include "page_style/named_colors.h"

namespace colvane::css {
namespace {

// Characters of the value that the rules look at (step "truncate to 128").
constexpr std::size_t kMaxLegacyLength = 128;
// Each component keeps at most this many digits before the leading zeros go.
constexpr std::size_t kMaxComponentLength = 8;

/// The next code point of `bytes` from `pos` by the WHATWG UTF-8 decoder, U+FFFD for each
/// maximal ill-formed subsequence; advances `pos`.
char32_t NextCodePoint(std::string_view bytes, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(bytes[pos++]);
    if (lead < 0x80) return lead;
    std::size_t needed = 0;
    char32_t code = 0;
    unsigned char lower = 0x80, upper = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        if (lead == 0xE0) lower = 0xA0;
        if (lead == 0xED) upper = 0x9F;
        needed = 2;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        if (lead == 0xF0) lower = 0x90;
        if (lead == 0xF4) upper = 0x8F;
        needed = 3;
        code = lead & 0x07u;
    } else {
        return U'\uFFFD';
    }
    for (; needed > 0; --needed) {
        if (pos >= bytes.size()) return U'\uFFFD';
        const auto next = static_cast<unsigned char>(bytes[pos]);
        if (next < lower || next > upper) return U'\uFFFD';  // the byte starts the next character
        lower = 0x80;
        upper = 0xBF;
        code = (code << 6) | (next & 0x3Fu);
        ++pos;
    }
    return code;
}

}  // namespace

std::optional<std::uint32_t> ParseLegacyColor(std::string_view value) {
    // 2. The empty string is an error.
    if (value.empty()) return std::nullopt;
    // 3. Strip leading and trailing ASCII whitespace (single bytes in UTF-8, never part of a
    // longer sequence, so stripping bytes is stripping characters).
    value = TrimAsciiWhitespace(value);
    // 4. "transparent" is an error.
    if (EqualsIgnoringAsciiCase(value, "transparent")) return std::nullopt;
    // 5. A named colour.
    if (const auto named = NamedColor(value)) return *named;
    // 6. "#" and three hex digits: each digit times 17.
    if (value.size() == 4 && value[0] == '#' && HexDigitValue(value[1]) >= 0 &&
        HexDigitValue(value[2]) >= 0 && HexDigitValue(value[3]) >= 0) {
        std::uint32_t rgb = 0;
        for (std::size_t i = 1; i < 4; ++i)
            rgb = (rgb << 8) | static_cast<std::uint32_t>(HexDigitValue(value[i]) * 17);
        return rgb;
    }
    // 7.-10. Characters outside the BMP become "00", the value is cut to 128 characters, a
    // leading "#" goes, and every character that is no hex digit becomes "0".
    std::string digits;
    digits.reserve(kMaxLegacyLength);
    for (std::size_t pos = 0; pos < value.size() && digits.size() < kMaxLegacyLength;) {
        const char32_t code = NextCodePoint(value, pos);
        if (code > 0xFFFF) {
            digits += '0';
            if (digits.size() < kMaxLegacyLength) digits += '0';
        } else if (code < 0x80 && (HexDigitValue(static_cast<char>(code)) >= 0 ||
                                   (code == '#' && digits.empty()))) {
            digits += static_cast<char>(code);
        } else {
            digits += '0';
        }
    }
    if (!digits.empty() && digits[0] == '#') digits.erase(0, 1);
    // 11. Pad with "0" to a length that is a non-zero multiple of three.
    while (digits.empty() || digits.size() % 3 != 0) digits += '0';
    // 12. Three components of equal length.
    std::size_t length = digits.size() / 3;
    std::array<std::string_view, 3> components;
    for (std::size_t i = 0; i < 3; ++i)
        components[i] = std::string_view(digits).substr(i * length, length);
    // 13. Longer than eight: keep the last eight.
    if (length > kMaxComponentLength) {
        for (auto& c : components) c.remove_prefix(length - kMaxComponentLength);
        length = kMaxComponentLength;
    }
    // 14. Drop leading zeros shared by all three while longer than two.
    while (length > 2 && components[0][0] == '0' && components[1][0] == '0' &&
           components[2][0] == '0') {
        for (auto& c : components) c.remove_prefix(1);
        --length;
    }
    // 15. Keep the first two.
    // 16. Each component read as hex.
    std::uint32_t rgb = 0;
    for (const auto& c : components) {
        std::uint32_t channel = 0;
        for (std::size_t i = 0; i < std::min<std::size_t>(length, 2); ++i)
            channel = channel * 16 + static_cast<std::uint32_t>(HexDigitValue(c[i]));
        rgb = (rgb << 8) | channel;
    }
    return rgb;
}

}  // namespace colvane::css
