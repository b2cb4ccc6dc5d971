// Linked and imported style sheets, read for one page's reading: each address resolved
// (sheet_address), each file read once per reading through a FileSystem (the disk, or memory in
// tests), decoded (text_encoding), parsed, and kept with the folder its own addresses resolve
// against and the encoding its imports fall back to. A StyleSheetCache keeps parsed sheets from
// one reading to the next while their files stay unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "page_style/css_parser.h"
#include "page_style/page_file.h"
#include "page_style/reading_memory.h"
#include "page_style/page_notes.h"
#include "page_style/sheet_address.h"
#include "page_style/text_encoding.h"

namespace colvane {

/// What a component value of a parsed sheet takes, with its share of what the cascade makes of
/// the sheet's rules (selectors, declarations, the order and buckets of each scheme's reading):
/// about 260 bytes in sheets of short rules such as `p{color:red}`, a little more kept in hand.
inline constexpr std::size_t kBytesPerValue = 280;

/// The reading's parsed sheets, counting each use of a sheet, take what the page itself (the
/// program, its text, its tree, its text elements) leaves of the reading's memory
/// (reading_memory.h). A sheet of nothing but ";" is a value a byte, so the budget, not the text,
/// bounds it.
/// What the sheets may take however much the page takes: a page of a great many elements still
/// has its sheets read (a framework of Bootstrap's size fits).
inline constexpr std::size_t kMinSheetMemory = std::size_t{24} << 20;

/// What a parsed sheet takes in memory, as the reading's budget and the cache count it.
[[nodiscard]] std::size_t SheetMemory(const css::StyleSheet& sheet);

/// The sheets a StyleSheetCache keeps, counted by SheetMemory.
inline constexpr std::size_t kMaxCachedSheetText = std::size_t{64} << 20;

/// Parsed style sheets kept from one reading to the next, so that a sheet many pages link is
/// parsed once while it stays unchanged (same size and modification time). Beyond `maxText` bytes
/// of parsed sheets (SheetMemory), the sheets used longest ago go first.
class StyleSheetCache {
  public:
    explicit StyleSheetCache(std::size_t maxText = kMaxCachedSheetText);
    ~StyleSheetCache();
    StyleSheetCache(const StyleSheetCache&) = delete;
    StyleSheetCache& operator=(const StyleSheetCache&) = delete;
    struct Impl;
    [[nodiscard]] Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace colvane

namespace colvane::css {

/// What tells that a file is unchanged since it was read: its size and modification time.
struct FileStamp {
    std::int64_t size = 0;
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

/// A file opened for reading.
class OpenedFile {
  public:
    virtual ~OpenedFile() = default;
    [[nodiscard]] virtual FileStamp Stamp() const = 0;
    /// The whole file, or its first `limit` bytes; throws FileError.
    [[nodiscard]] virtual FileBytes ReadAll(std::size_t limit) = 0;
};

/// Where style sheets are read from.
class FileSystem {
  public:
    virtual ~FileSystem() = default;
    /// Opens a regular file; throws FileError with errno (anything but a regular file fails with
    /// EINVAL, and is never read; a file the reading may not look at fails with EXDEV).
    [[nodiscard]] virtual std::unique_ptr<OpenedFile> Open(const std::filesystem::path& path) = 0;
    /// Opens as Open does, but a failure gives nullptr with its errno in `error` instead of an
    /// exception: a page may link a hundred thousand files that are not there.
    [[nodiscard]] virtual std::unique_ptr<OpenedFile> TryOpen(const std::filesystem::path& path,
                                                              int& error);
    /// One name for all the paths of a file (links and ".." resolved), as the reading tells that
    /// two addresses name the same sheet; the path itself where it cannot be resolved.
    [[nodiscard]] virtual std::string Identity(const std::filesystem::path& path) = 0;
};

/// The files on the disk.
[[nodiscard]] FileSystem& DiskFileSystem();

using SheetPointer = std::shared_ptr<const StyleSheet>;

/// The style sheets of one reading: those of the page itself and those it links or imports.
class SheetLoader {
  public:
    /// Reads through `files`, keeps parsed sheets in `cache` (when there is one), and adds what it
    /// cannot read to `notes`.
    SheetLoader(FileSystem& files, StyleSheetCache* cache, PageNotes& notes);
    SheetLoader(const SheetLoader&) = delete;
    SheetLoader& operator=(const SheetLoader&) = delete;

    /// Counts bytes of the page itself towards the reading's budget.
    void CountInput(std::size_t bytes) { inputBytes_ += bytes; }
    /// Keeps `bytes` of the budget for what the page takes besides its sheets (PageMemory).
    void Reserve(std::size_t bytes) { reserved_ += bytes; }
    /// Parses a sheet's decoded text within what is left of the reading's budget (with a note
    /// naming `name` when it is cut) and keeps it; its own addresses resolve against `base`, and
    /// the sheets it imports fall back to `encoding`.
    const StyleSheet& Parse(std::string text, const BaseLocation& base, std::string_view name,
                            Encoding encoding = Encoding::Utf8);
    /// The sheet at `address`, read once per reading and decoded, when it names no encoding
    /// itself, in the environment encoding of its first use; nullptr with a note when it cannot
    /// be had.
    const StyleSheet* Load(std::string_view address, const BaseLocation& base,
                           Encoding environment = Encoding::Utf8);
    /// The sheet that an @import of `address` in `from` names: resolved against the place of
    /// `from` and decoded by default in its encoding, or against `documentBase` and in
    /// `documentEncoding` for a sheet the loader did not keep.
    const StyleSheet* Import(std::string_view address, const StyleSheet& from,
                             const BaseLocation& documentBase,
                             Encoding documentEncoding = Encoding::Utf8);

  private:
    /// Where a kept sheet's addresses resolve and the encoding its imports fall back to.
    struct Place {
        BaseLocation base;
        Encoding encoding = Encoding::Utf8;
    };

    const StyleSheet& Keep(SheetPointer sheet, const Place& place);
    /// What the reading's budget leaves its sheets.
    [[nodiscard]] std::size_t SheetBudget() const;
    /// The values a sheet parsed now may keep.
    [[nodiscard]] std::size_t ValuesLeft() const;
    /// Counts another use of the sheet against the budget; false, with a note naming `name`,
    /// when the budget has no room for it.
    bool Charge(const StyleSheet& sheet, std::string_view name);
    /// The note for a sheet that failed with errno `error`.
    void NoteOpenFailure(int error, std::string_view address);

    FileSystem& files_;
    StyleSheetCache* cache_;
    PageNotes& notes_;
    std::vector<SheetPointer> kept_;
    std::unordered_map<const StyleSheet*, Place> places_;
    std::unordered_map<std::string, const StyleSheet*> loaded_;
    std::size_t inputBytes_ = 0;
    std::size_t reserved_ = 0;  // for the page besides its sheets
    std::size_t memory_ = 0;  // the parsed sheets, counted once for each use
};

}  // namespace colvane::css
