#include "scheme/body_tag_writer.h"

#include <array>
#include <string_view>

namespace colvane {
namespace {

void AppendHex(std::string& out, PackedColor color) {
    static constexpr std::string_view kDigits = "0123456789abcdef";
    const std::uint32_t hex = SwapRedBlue(color);
    for (int shift = 20; shift >= 0; shift -= 4) {
        out.push_back(kDigits[hex >> shift & 0xFu]);
    }
}

struct AttributeText {
    std::string_view before;
    std::string_view after;
};
constexpr std::array<AttributeText, kRoleCount> kAttributes{{
    {"bgcolor=\"#", "\" "},
    {"text=\"#", "\" "},
    {"link=\"#", "\" "},
    {"vlink=\"#", "\" "},
    {"alink=\"#", "\">"},
}};

constexpr std::array<std::string_view, kRoleCount> kCaptionPrefixes{
    "ＢＡＣＫ ", "ＴＥＸＴ ", "ＬＩＮＫ ", "ＶＬＩＮＫ ", "ＡＬＩＮＫ ",
};

}  // namespace

std::string ColorToHex(PackedColor color) {
    std::string out;
    out.reserve(6);
    AppendHex(out, color);
    return out;
}

std::string BuildBodyTag(const ColorScheme& scheme) {
    std::string tag;
    tag.reserve(kBodyTagLength);
    tag += "<body ";
    for (ColorRole role : kRoles) {
        const AttributeText& attribute = kAttributes[RoleIndex(role)];
        tag += attribute.before;
        AppendHex(tag, scheme.Composite(role));
        tag += attribute.after;
    }
    return tag;
}

std::string BuildCss(const ColorScheme& scheme) {
    const auto hex = [&scheme](ColorRole role) { return ColorToHex(scheme.Composite(role)); };
    return "body { background-color: #" + hex(ColorRole::Back) + "; color: #" +
           hex(ColorRole::Text) + "; }\n" + "a:link { color: #" + hex(ColorRole::Link) + "; }\n" +
           "a:visited { color: #" + hex(ColorRole::Vlink) + "; }\n" + "a:active { color: #" +
           hex(ColorRole::Alink) + "; }\n";
}

std::string RoleCaption(ColorRole role, PackedColor color) {
    std::string caption(kCaptionPrefixes[RoleIndex(role)]);
    AppendHex(caption, color);
    return caption;
}

}  // namespace colvane
