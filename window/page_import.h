// The window's side of reading a page: the path of a file named in Qt's terms, the text of a
// found tag for display and the notes of a page's colour reading.
#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "page_style/page_notes.h"

namespace colvane {

/// The file system's path of a file name as Qt gives it (dialog, drop), in the local encoding.
[[nodiscard]] std::filesystem::path ToPath(const QString& fileName);

/// The notes of a page's reading for one message box, one per line.
[[nodiscard]] QString PageNotesText(const PageNotes& notes);

/// The bytes of a found tag as UTF-8 where they are valid, else as Shift-JIS, else as Latin-1.
[[nodiscard]] QString DecodeTagText(const std::string& bytes);

}  // namespace colvane
