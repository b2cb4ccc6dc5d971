#include "page_style/page_notes.h"

#include <functional>
#include <string_view>
#include <utility>

namespace colvane {

std::size_t PageNotes::Hash::operator()(const PageNote& note) const {
    return std::hash<std::string_view>{}(note.subject) * 31 + static_cast<std::size_t>(note.kind);
}

void PageNotes::Add(NoteKind kind, std::string subject) {
    PageNote note{kind, std::move(subject)};
    if (!seen_.insert(note).second) return;
    (notes_.size() < kMaxListedNotes ? notes_ : unlisted_).push_back(std::move(note));
}

void PageNotes::Add(const PageNotes& other) {
    for (const PageNote& note : other.notes_) Add(note);
    for (const PageNote& note : other.unlisted_) Add(note);
}

}  // namespace colvane
