// The prescan of a page's first bytes for the encoding that a <meta> declares, step by step as
// HTML's parsing section gives it: comments, end tags and other tags with their attributes are
// stepped over, so that a "<meta charset" inside a comment or an attribute value is not taken.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "page_style/ascii.h"
#include "page_style/text_encoding.h"

namespace colvane::css {
namespace {

/// Tab, line feed, form feed, carriage return and space: the bytes that end a tag's name.
constexpr bool IsSpaceByte(char c) {
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

struct PrescanAttribute {
    std::string name;
    std::string value;
};

class Prescan {
  public:
    explicit Prescan(std::string_view bytes) : bytes_(bytes.substr(0, kPrescanBytes)) {}

    std::optional<Encoding> Run() {
        if (StartsWith(std::string_view("<\0?\0x\0", 6))) return Encoding::Utf16Le;
        if (StartsWith(std::string_view("\0<\0?\0x", 6))) return Encoding::Utf16Be;
        while (pos_ < bytes_.size()) {
            if (StartsWith("<!--")) {
                // The comment ends at the first "-->", which may share its dashes with "<!--".
                const std::size_t end = bytes_.find("-->", pos_ + 2);
                if (end == std::string_view::npos) return std::nullopt;
                pos_ = end + 2;
            } else if (StartsWithMeta()) {
                pos_ += 5;
                const std::optional<Encoding> found = ProcessMeta();
                if (ended_) return std::nullopt;
                if (found) return found;
            } else if (StartsWithTag()) {
                while (pos_ < bytes_.size() && !IsSpaceByte(bytes_[pos_]) && bytes_[pos_] != '>')
                    ++pos_;
                while (GetAttribute()) {
                }
                if (ended_) return std::nullopt;
            } else if (StartsWith("<!") || StartsWith("</") || StartsWith("<?")) {
                pos_ = bytes_.find('>', pos_ + 2);
                if (pos_ == std::string_view::npos) return std::nullopt;
            }
            ++pos_;
        }
        return std::nullopt;
    }

  private:
    [[nodiscard]] bool StartsWith(std::string_view text) const {
        return bytes_.substr(pos_).starts_with(text);
    }

    /// "<meta" in any case, then a space or a slash.
    [[nodiscard]] bool StartsWithMeta() const {
        return pos_ + 5 < bytes_.size() &&
               EqualsIgnoringAsciiCase(bytes_.substr(pos_, 5), "<meta") &&
               (IsSpaceByte(bytes_[pos_ + 5]) || bytes_[pos_ + 5] == '/');
    }

    /// "<" or "</" and an ASCII letter: a tag whose attributes are stepped over.
    [[nodiscard]] bool StartsWithTag() const {
        if (pos_ + 1 >= bytes_.size() || bytes_[pos_] != '<') return false;
        if (IsAsciiAlpha(bytes_[pos_ + 1])) return true;
        return bytes_[pos_ + 1] == '/' && pos_ + 2 < bytes_.size() &&
               IsAsciiAlpha(bytes_[pos_ + 2]);
    }

    /// The attributes of a <meta>, from the byte after its name; the encoding it declares, if it
    /// declares one that counts.
    std::optional<Encoding> ProcessMeta() {
        std::vector<std::string> names;
        bool gotPragma = false;
        std::optional<bool> needPragma;
        std::optional<Encoding> charset;
        while (const std::optional<PrescanAttribute> attribute = GetAttribute()) {
            if (std::find(names.begin(), names.end(), attribute->name) != names.end()) continue;
            names.push_back(attribute->name);
            if (attribute->name == "http-equiv") {
                gotPragma = gotPragma || attribute->value == "content-type";
            } else if (attribute->name == "content") {
                if (charset) continue;
                if (const auto found = CharsetFromMetaContent(attribute->value)) {
                    charset = found;
                    needPragma = true;
                }
            } else if (attribute->name == "charset") {
                charset = EncodingForLabel(attribute->value);
                needPragma = false;
            }
        }
        if (ended_ || !needPragma || (*needPragma && !gotPragma) || !charset) return std::nullopt;
        if (*charset == Encoding::Utf16Le || *charset == Encoding::Utf16Be) return Encoding::Utf8;
        if (*charset == Encoding::XUserDefined) return Encoding::Windows1252;
        return charset;
    }

    /// The next attribute of a tag, its name and value in ASCII lower case; nothing at the tag's
    /// ">", or at the end of the bytes (which `ended_` then tells).
    std::optional<PrescanAttribute> GetAttribute() {
        while (pos_ < bytes_.size() && (IsSpaceByte(bytes_[pos_]) || bytes_[pos_] == '/')) ++pos_;
        if (pos_ >= bytes_.size()) return End();
        if (bytes_[pos_] == '>') return std::nullopt;
        PrescanAttribute attribute;
        for (;; ++pos_) {
            if (pos_ >= bytes_.size()) return End();
            const char c = bytes_[pos_];
            if (c == '=' && !attribute.name.empty()) break;
            if (IsSpaceByte(c)) {
                while (pos_ < bytes_.size() && IsSpaceByte(bytes_[pos_])) ++pos_;
                if (pos_ >= bytes_.size()) return End();
                if (bytes_[pos_] != '=') return attribute;
                break;
            }
            if (c == '/' || c == '>') return attribute;
            attribute.name += AsciiLower(c);
        }
        ++pos_;  // past the "="
        while (pos_ < bytes_.size() && IsSpaceByte(bytes_[pos_])) ++pos_;
        if (pos_ >= bytes_.size()) return End();
        if (const char quote = bytes_[pos_]; quote == '"' || quote == '\'') {
            for (++pos_; pos_ < bytes_.size(); ++pos_) {
                if (bytes_[pos_] == quote) {
                    ++pos_;
                    return attribute;
                }
                attribute.value += AsciiLower(bytes_[pos_]);
            }
            return End();
        }
        if (bytes_[pos_] == '>') return attribute;
        for (; pos_ < bytes_.size(); ++pos_) {
            if (IsSpaceByte(bytes_[pos_]) || bytes_[pos_] == '>') return attribute;
            attribute.value += AsciiLower(bytes_[pos_]);
        }
        return End();
    }

    std::nullopt_t End() {
        ended_ = true;
        return std::nullopt;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool ended_ = false;  // the bytes ended inside a tag
};

}  // namespace

std::optional<Encoding> PrescanForMetaCharset(std::string_view bytes) {
    return Prescan(bytes).Run();
}

std::optional<Encoding> CharsetFromMetaContent(std::string_view content) {
    std::size_t pos = 0;
    for (;;) {
        const auto it = std::search(content.begin() + static_cast<std::ptrdiff_t>(pos),
                                    content.end(), std::begin("charset"), std::end("charset") - 1,
                                    [](char a, char b) { return AsciiLower(a) == b; });
        if (it == content.end()) return std::nullopt;
        pos = static_cast<std::size_t>(it - content.begin()) + 7;
        while (pos < content.size() && IsSpaceByte(content[pos])) ++pos;
        if (pos < content.size() && content[pos] == '=') break;
        // Not "charset=": look again from here.
    }
    ++pos;
    while (pos < content.size() && IsSpaceByte(content[pos])) ++pos;
    if (pos >= content.size()) return std::nullopt;
    if (const char quote = content[pos]; quote == '"' || quote == '\'') {
        const std::size_t close = content.find(quote, pos + 1);
        if (close == std::string_view::npos) return std::nullopt;
        return EncodingForLabel(content.substr(pos + 1, close - pos - 1));
    }
    std::size_t end = pos;
    while (end < content.size() && !IsSpaceByte(content[end]) && content[end] != ';') ++end;
    return EncodingForLabel(content.substr(pos, end - pos));
}

}  // namespace colvane::css
