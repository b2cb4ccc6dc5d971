// The window's side of reading a page: the path of a file named in Qt's terms, and the text of a
// found tag for display.
#pragma once

#include <QString>
#include <filesystem>
#include <string>

namespace colvane {

/// The file system's path of a file name as Qt gives it (dialog, drop), in the local encoding.
[[nodiscard]] std::filesystem::path ToPath(const QString& fileName);

/// The bytes of a found tag as UTF-8 where they are valid, else as Shift-JIS, else as Latin-1.
[[nodiscard]] QString DecodeTagText(const std::string& bytes);

}  // namespace colvane
