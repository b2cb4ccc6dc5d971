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

namespace {

/// The four rules with each role's value as `value` writes it, every line after `indent`.
template <class Value>
std::string CssRules(const CssSelectors& selectors, std::string_view indent, Value value) {
    const std::string_view end = selectors.important ? " !important; }\n" : "; }\n";
    std::string css;
    const auto rule = [&](const std::string& selector, std::string_view declarations) {
        css.append(indent).append(selector).append(" { ").append(declarations).append(end);
    };
    const std::string important = selectors.important ? " !important" : "";
    rule(selectors.body, "background-color: " + value(ColorRole::Back) + important +
                             "; color: " + value(ColorRole::Text));
    rule(selectors.link, "color: " + value(ColorRole::Link));
    rule(selectors.visited, "color: " + value(ColorRole::Vlink));
    rule(selectors.active, "color: " + value(ColorRole::Alink));
    return css;
}

std::string HexOf(const ColorScheme& scheme, ColorRole role) {
    std::string hex = ColorToHex(scheme.Composite(role));
    hex.insert(hex.begin(), '#');  // "#" + hex trips GCC 12's -Wrestrict at -O3
    return hex;
}

bool SameColors(const ColorScheme& a, const ColorScheme& b) {
    for (ColorRole role : kRoles) {
        if (ColorToHex(a.Composite(role)) != ColorToHex(b.Composite(role))) return false;
    }
    return true;
}

}  // namespace

std::string BuildCss(const ColorScheme& scheme, const CssSelectors& selectors) {
    return CssRules(selectors, "", [&scheme](ColorRole role) { return HexOf(scheme, role); });
}

std::string BuildCss(const ColorScheme& light, const ColorScheme& dark,
                     const CssSelectors& selectors) {
    if (SameColors(light, dark)) return BuildCss(light, selectors);
    std::string css = ":root { color-scheme: light dark; }\n";
    css += BuildCss(light, selectors);
    css += "@media (prefers-color-scheme: dark) {\n";
    css += CssRules(selectors, "  ", [&dark](ColorRole role) { return HexOf(dark, role); });
    css += "}\n";
    css += CssRules(selectors, "", [&](ColorRole role) {
        return "light-dark(" + HexOf(light, role) + ", " + HexOf(dark, role) + ")";
    });
    return css;
}

std::string RoleCaption(ColorRole role, PackedColor color) {
    std::string caption(kCaptionPrefixes[RoleIndex(role)]);
    AppendHex(caption, color);
    return caption;
}

}  // namespace colvane
