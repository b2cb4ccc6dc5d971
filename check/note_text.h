// The words for a page reading's notes, as colvane-check prints them and the window shows them.
#pragma once

#include <string>

#include "page_style/page_notes.h"

namespace colvane {

/// The note in the program's Japanese, with its subject after ": " where it has one.
[[nodiscard]] std::string NoteText(const PageNote& note);

/// What stands after the listed notes for the `count` notes beyond them.
[[nodiscard]] std::string UnlistedNotesText(std::size_t count);

}  // namespace colvane
