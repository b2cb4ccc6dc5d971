// Where a linked or imported style sheet is, as a browser finds it for a page opened from a file:
// relative addresses against the page's folder (or its <base href>), "/..." from the root of the
// file system, file: URLs on this machine. Anything else (http:, https:, data:, "//host/...") is
// not read.
#pragma once

#include <filesystem>
#include <string_view>

namespace colvane::css {

/// What relative addresses are resolved against: a local folder, or a place that is not local
/// (a <base href> on the web), which makes every relative address not local too.
struct BaseLocation {
    bool local = true;
    std::filesystem::path folder;
};

struct SheetAddress {
    enum class Kind { None, Local, NotLocal };
    Kind kind = Kind::None;   // None: an empty address, which names no sheet
    std::filesystem::path path;  // Local: the file, lexically normal
};

/// Resolves an address from an href or @import. Query and fragment are dropped, %XX decoded,
/// backslashes read as slashes, tabs and line breaks removed, as the URL parser does.
[[nodiscard]] SheetAddress ResolveSheetAddress(std::string_view address, const BaseLocation& base);

/// The base location that <base href="address"> sets for a page in `page`.
[[nodiscard]] BaseLocation ResolveBaseLocation(std::string_view address, const BaseLocation& page);

}  // namespace colvane::css
