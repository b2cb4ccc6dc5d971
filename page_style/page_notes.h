// What a page's reading could not take into account, as values: a kind and its subject (a file or
// an address). The library says nothing to the user itself; colvane-check and the window word
// the notes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace colvane {

enum class NoteKind : std::uint8_t {
    FileCut,           // a file read only up to the page file limit; subject: its name, or none
    PageCut,           // the page's markup beyond the HTML parser's memory budget was not read
    SheetValuesCut,    // subject: a style sheet with more values than are read (or "<style> N")
    SheetNotLocal,     // subject: the address of a sheet that is not a local file
    SheetMissing,      // subject: the address of a sheet that does not exist
    SheetUnreadable,   // subject: the address of a sheet that exists but cannot be read
    ImportTooDeep,     // subject: the address of an @import nested too deep
    TooManyImports,    // the imports beyond the limit were not read
    ImportCycle,       // subject: the address of an @import that comes back to itself
    BackgroundImage,   // a background image or gradient is not a colour
    EmptyFile,         // the file holds no bytes
    BinaryFile,        // the file looks binary (a NUL byte near its start)
    BodyOverCanvas,    // the body paints its own background over a canvas of another colour;
                       // subject: the canvas's colour (#rrggbb)
    MatchingCut,       // selector matching took all the steps it may take; later matches fail
    SheetsOverBudget,  // subject: a sheet not used, as the reading's sheets took their memory
    SheetOutsideSite,  // subject: the address of a sheet outside the site's root, never looked at
    MarkupTooDeep,     // elements nested deeper than the markup filter's bound were read as text
    VarTooDeep,        // var() substitution reached its bounds; subject: the custom property
                       // (none when a longhand's own value did)
    SelectorTooDeep,   // a selector nested or chained past the parser's bounds dropped its rule
    ColorTooDeep,      // a colour value whose functions nest past the bound was dropped
    ElementsCut,       // elements beyond the document's bound were left out of the reading
};

struct PageNote {
    NoteKind kind;
    std::string subject;  // empty where the kind names nothing

    friend bool operator==(const PageNote&, const PageNote&) = default;
};

/// The notes a reading lists; the rest are only counted ("and N more"), as a page can make
/// a note for each of a hundred thousand links.
inline constexpr std::size_t kMaxListedNotes = 100;

/// Notes in the order they were first made, each once: the first kMaxListedNotes listed, the
/// others kept aside and counted.
class PageNotes {
  public:
    /// Adds the note unless the same one is already there.
    void Add(NoteKind kind, std::string subject = {});
    void Add(const PageNote& note) { Add(note.kind, note.subject); }
    /// Adds every note of `other`, listed or not, in its order.
    void Add(const PageNotes& other);

    /// The listed notes.
    [[nodiscard]] const std::vector<PageNote>& list() const { return notes_; }
    [[nodiscard]] bool empty() const { return notes_.empty(); }
    [[nodiscard]] std::size_t size() const { return notes_.size(); }
    [[nodiscard]] auto begin() const { return notes_.begin(); }
    [[nodiscard]] auto end() const { return notes_.end(); }
    /// How many notes there are beyond the listed ones.
    [[nodiscard]] std::size_t unlisted() const { return unlisted_.size(); }

  private:
    struct Hash {
        std::size_t operator()(const PageNote& note) const;
    };
    std::vector<PageNote> notes_;
    std::vector<PageNote> unlisted_;
    std::unordered_set<PageNote, Hash> seen_;
};

}  // namespace colvane
