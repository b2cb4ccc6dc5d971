// Notes in test failure messages as their kind's number and subject.
#pragma once

#include <ostream>

#include "page_style/page_notes.h"

namespace colvane {

inline void PrintTo(const PageNote& note, std::ostream* out) {
    *out << "{kind " << static_cast<int>(note.kind) << ", \"" << note.subject << "\"}";
}

}  // namespace colvane
