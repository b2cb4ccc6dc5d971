#include "page_style/sheet_address.h"

#include <string>

#include "page_style/ascii.h"

namespace colvane::css {

namespace {

namespace fs = std::filesystem;

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
            HexDigitValue(text[i + 2]) >= 0) {
            out.push_back(
                static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

/// The length of the scheme with its ":" ("file:" gives 5), or 0 when the address has none.
std::size_t SchemeLength(std::string_view text) {
    if (text.empty() || !IsAsciiAlpha(text[0])) return 0;
    std::size_t i = 1;
    while (i < text.size() && (IsAsciiAlpha(text[i]) || IsAsciiDigit(text[i]) || text[i] == '+' ||
                               text[i] == '-' || text[i] == '.')) {
        ++i;
    }
    return i < text.size() && text[i] == ':' ? i + 1 : 0;
}

/// The address without surrounding whitespace, tabs and line breaks, query and fragment, with
/// backslashes as slashes.
std::string CleanAddress(std::string_view address) {
    std::string text;
    for (char c : TrimAsciiWhitespace(address)) {
        if (c == '\t' || c == '\n' || c == '\r') continue;
        if (c == '?' || c == '#') break;
        text.push_back(c == '\\' ? '/' : c);
    }
    return text;
}

}  // namespace

SheetAddress ResolveSheetAddress(std::string_view address, const BaseLocation& base) {
    const std::string text = CleanAddress(address);
    if (text.empty()) return {};
    const SheetAddress kNotLocal{SheetAddress::Kind::NotLocal, {}};

    const std::size_t scheme = SchemeLength(text);
    std::string_view path = std::string_view(text).substr(scheme);
    fs::path folder = base.folder;
    if (scheme != 0) {
        if (AsciiLower(std::string_view(text).substr(0, scheme)) != "file:") return kNotLocal;
        if (path.starts_with("//")) {
            path.remove_prefix(2);
            const std::size_t slash = path.find('/');
            const std::string host = AsciiLower(path.substr(0, slash));
            if (!host.empty() && host != "localhost") return kNotLocal;
            path = slash == std::string_view::npos ? std::string_view("/") : path.substr(slash);
        }
        // "file:name" is relative to a local base, else to the root.
        if (!base.local) folder = "/";
    } else if (path.starts_with("//") || !base.local) {
        return kNotLocal;
    }
    const fs::path decoded = PercentDecode(path);
    return {SheetAddress::Kind::Local,
            (path.starts_with('/') ? decoded : folder / decoded).lexically_normal()};
}

BaseLocation ResolveBaseLocation(std::string_view address, const BaseLocation& page) {
    const SheetAddress resolved = ResolveSheetAddress(address, page);
    switch (resolved.kind) {
        case SheetAddress::Kind::None: return page;
        case SheetAddress::Kind::NotLocal: return {false, {}};
        case SheetAddress::Kind::Local: break;
    }
    // A base that ends in "/" names a folder; otherwise the file's folder is the base.
    if (CleanAddress(address).ends_with('/')) return {true, resolved.path};
    return {true, resolved.path.parent_path()};
}

}  // namespace colvane::css
