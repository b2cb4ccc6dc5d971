#include "page_style/sheet_loader.h"

#include <cerrno>
#include <list>
#include <mutex>
#include <optional>
#include <utility>

#include "html_import/file_error.h"
#include "page_style/ascii.h"

namespace colvane {

struct StyleSheetCache::Impl {
    struct Entry {
        css::SheetPointer sheet;
        bool cut = false;
        css::Encoding encoding = css::Encoding::Utf8;
        css::FileStamp stamp;
        std::size_t cost = 0;
        std::list<std::string>::iterator use;
    };
    struct Found {
        css::SheetPointer sheet;
        bool cut = false;
        css::Encoding encoding = css::Encoding::Utf8;  // the one the sheet was decoded in
    };

    explicit Impl(std::size_t limit) : maxText(limit) {}

    const std::size_t maxText;
    std::mutex mutex;
    std::unordered_map<std::string, Entry> entries;
    std::list<std::string> uses;  // most recently used first
    std::size_t cost = 0;

    std::optional<Found> Find(const std::string& key, const css::FileStamp& stamp) {
        const std::lock_guard lock(mutex);
        const auto found = entries.find(key);
        if (found == entries.end()) return std::nullopt;
        Entry& entry = found->second;
        if (entry.stamp != stamp) {
            Remove(found);
            return std::nullopt;
        }
        uses.splice(uses.begin(), uses, entry.use);
        return Found{entry.sheet, entry.cut, entry.encoding};
    }

    void Add(const std::string& key, const css::FileStamp& stamp, const Found& file) {
        const std::size_t sheetCost = SheetMemory(*file.sheet);
        if (sheetCost > maxText) return;
        const std::lock_guard lock(mutex);
        if (const auto found = entries.find(key); found != entries.end()) Remove(found);
        while (cost + sheetCost > maxText) Remove(entries.find(uses.back()));
        uses.push_front(key);
        entries.emplace(key,
                        Entry{file.sheet, file.cut, file.encoding, stamp, sheetCost, uses.begin()});
        cost += sheetCost;
    }

  private:
    void Remove(std::unordered_map<std::string, Entry>::iterator entry) {
        cost -= entry->second.cost;
        uses.erase(entry->second.use);
        entries.erase(entry);
    }
};

std::size_t SheetMemory(const css::StyleSheet& sheet) {
    return sheet.storage->text.size() + 1 + sheet.values * kBytesPerValue;
}

StyleSheetCache::StyleSheetCache(std::size_t maxText) : impl_(std::make_unique<Impl>(maxText)) {}
StyleSheetCache::~StyleSheetCache() = default;

}  // namespace colvane

namespace colvane::css {
namespace {

namespace fs = std::filesystem;

class DiskFile final : public OpenedFile {
  public:
    explicit DiskFile(const fs::path& path) : file_(path, InputFile::Kind::RegularOnly) {}

    FileStamp Stamp() const override {
        const struct stat status = file_.Status();
        return {status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
    }
    FileBytes ReadAll(std::size_t limit) override { return file_.ReadAll(limit); }

  private:
    InputFile file_;
};

class Disk final : public FileSystem {
  public:
    std::unique_ptr<OpenedFile> Open(const fs::path& path) override {
        return std::make_unique<DiskFile>(path);
    }
    std::string Identity(const fs::path& path) override {
        std::error_code error;
        const fs::path canonical = fs::canonical(path, error);
        return error ? path.string() : canonical.string();
    }
};

}  // namespace

std::unique_ptr<OpenedFile> FileSystem::TryOpen(const fs::path& path, int& error) {
    try {
        return Open(path);
    } catch (const FileError& failure) {
        error = failure.code().value();
        return nullptr;
    }
}

FileSystem& DiskFileSystem() {
    static Disk disk;
    return disk;
}

SheetLoader::SheetLoader(FileSystem& files, StyleSheetCache* cache, PageNotes& notes)
    : files_(files), cache_(cache), notes_(notes) {}

std::size_t SheetLoader::SheetBudget() const {
    const std::size_t reading = ReadingMemory(inputBytes_);
    const std::size_t taken = kProgramMemory + reserved_;
    return reading > taken + kMinSheetMemory ? reading - taken : kMinSheetMemory;
}

std::size_t SheetLoader::ValuesLeft() const {
    const std::size_t budget = SheetBudget();
    return budget > memory_ ? std::min((budget - memory_) / kBytesPerValue, kMaxSheetValues) : 0;
}

bool SheetLoader::Charge(const StyleSheet& sheet, std::string_view name) {
    const std::size_t budget = SheetBudget();
    const std::size_t memory = SheetMemory(sheet);
    if (memory_ + memory > budget) {
        notes_.Add(NoteKind::SheetsOverBudget, NoteAddress(name));
        return false;
    }
    memory_ += memory;
    return true;
}

const StyleSheet& SheetLoader::Parse(std::string text, const BaseLocation& base,
                                     std::string_view name, Encoding encoding) {
    SheetPointer sheet =
        std::make_shared<const StyleSheet>(ParseStyleSheet(std::move(text), ValuesLeft()));
    if (sheet->cut) notes_.Add(NoteKind::SheetValuesCut, NoteAddress(name));
    memory_ += SheetMemory(*sheet);
    return Keep(std::move(sheet), {base, encoding});
}

const StyleSheet& SheetLoader::Keep(SheetPointer sheet, const Place& place) {
    const StyleSheet& kept = *kept_.emplace_back(std::move(sheet));
    places_.emplace(&kept, place);
    return kept;
}

const StyleSheet* SheetLoader::Load(std::string_view address, const BaseLocation& base,
                                    Encoding environment) {
    const SheetAddress target = ResolveSheetAddress(address, base);
    if (target.kind == SheetAddress::Kind::None) return nullptr;
    if (target.kind == SheetAddress::Kind::NotLocal) {
        notes_.Add(NoteKind::SheetNotLocal, NoteAddress(address));
        return nullptr;
    }
    int openError = 0;
    const std::unique_ptr<OpenedFile> file = files_.TryOpen(target.path, openError);
    if (file == nullptr) {
        NoteOpenFailure(openError, address);
        return nullptr;
    }
    try {
        const FileStamp stamp = file->Stamp();
        const std::string identity = files_.Identity(target.path);
        // As in Chromium, a file is decoded once in a reading, as its first use asks.
        if (const auto found = loaded_.find(identity); found != loaded_.end()) {
            // Used again: the cascade goes through its rules again.
            return Charge(*found->second, address) ? found->second : nullptr;
        }
        // Another reading may ask for another environment encoding, which may decode the file
        // to another sheet.
        const std::string key = identity + '\n' + std::string(EncodingName(environment));
        std::optional<StyleSheetCache::Impl::Found> sheetFile;
        if (cache_ != nullptr) sheetFile = cache_->impl().Find(key, stamp);
        if (sheetFile) {
            inputBytes_ += sheetFile->sheet->storage->text.size();
            if (!Charge(*sheetFile->sheet, address)) return nullptr;
            if (sheetFile->sheet->cut) notes_.Add(NoteKind::SheetValuesCut, NoteAddress(address));
        } else {
            FileBytes bytes = file->ReadAll(kMaxPageFileSize);
            inputBytes_ += bytes.bytes.size();
            const std::size_t allowed = ValuesLeft();
            DecodedText text =
                DecodeStyleSheet(std::move(bytes.bytes), environment, kMaxPageFileSize);
            auto parsed =
                std::make_shared<const StyleSheet>(ParseStyleSheet(std::move(text.text), allowed));
            if (parsed->cut) notes_.Add(NoteKind::SheetValuesCut, NoteAddress(address));
            memory_ += SheetMemory(*parsed);
            sheetFile = {std::move(parsed), bytes.cut || text.cut, text.encoding};
            // A sheet cut by what this reading had left may be read whole by the next one.
            if (cache_ != nullptr && (!sheetFile->sheet->cut || allowed == kMaxSheetValues)) {
                cache_->impl().Add(key, stamp, *sheetFile);
            }
        }
        if (sheetFile->cut) notes_.Add(NoteKind::FileCut, NoteAddress(address));
        const StyleSheet& sheet = Keep(std::move(sheetFile->sheet),
                                       {{true, target.path.parent_path()}, sheetFile->encoding});
        loaded_.emplace(identity, &sheet);
        return &sheet;
    } catch (const FileError& error) {
        NoteOpenFailure(error.code().value(), address);
        return nullptr;
    }
}

void SheetLoader::NoteOpenFailure(int error, std::string_view address) {
    NoteKind kind = NoteKind::SheetUnreadable;
    if (error == ENOENT || error == ENOTDIR) kind = NoteKind::SheetMissing;
    if (error == EXDEV) kind = NoteKind::SheetOutsideSite;
    notes_.Add(kind, NoteAddress(address));
}

const StyleSheet* SheetLoader::Import(std::string_view address, const StyleSheet& from,
                                      const BaseLocation& documentBase, Encoding documentEncoding) {
    const auto place = places_.find(&from);
    if (place == places_.end()) return Load(address, documentBase, documentEncoding);
    return Load(address, place->second.base, place->second.encoding);
}

}  // namespace colvane::css
