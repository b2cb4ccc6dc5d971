// The window's side of reading a page: the path of a file named in Qt's terms, the reading of a
// page's two schemes as the window takes it in, the text of a found tag for display and the notes
// of a page's colour reading.
#pragma once

#include <QString>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "page_style/page_colors.h"
#include "page_style/page_notes.h"
#include "scheme/color_vision.h"
#include "scheme/contrast.h"

namespace colvane {

/// The file system's path of a file name as Qt gives it (dialog, drop), in the local encoding.
[[nodiscard]] std::filesystem::path ToPath(const QString& fileName);

/// What ページの表示色を読み込み takes from a file.
struct PageImport {
    PageSchemes schemes;
    /// What says the file is no page at all (empty, or binary); its colours are then not read.
    std::vector<PageNote> refused;
    /// The failure that ended the reading (a FileError), for the window to report.
    std::exception_ptr failure;
};

/// Reads a page's light and dark colours with its text elements, or says why it is no page; never
/// throws. Uses nothing but its own objects, so any thread may run it.
[[nodiscard]] PageImport ReadPageImport(const std::filesystem::path& file);

/// The notes of a page's reading for one message box, one per line.
[[nodiscard]] QString PageNotesText(const PageNotes& notes);
/// The same for notes in a list.
[[nodiscard]] QString PageNotesText(const std::vector<PageNote>& notes);

/// The note that text elements of the page fall short of the level as readers with the vision see
/// them: how many in the light reading and, where the page has a dark scheme, in the dark one.
/// Empty where none falls short.
[[nodiscard]] QString FailingElementsText(const PageSchemes& read, ContrastLevel level,
                                          ColorVision vision);

/// The bytes of a found tag as UTF-8 where they are valid, else as Shift-JIS, else as Latin-1.
[[nodiscard]] QString DecodeTagText(const std::string& bytes);

}  // namespace colvane
