// Style sheets served to the page reading from memory: files written by the test, failures of a
// real disk where the test asks for them, and a count of the reads of each file, so that a test
// sees what the reading read again.
#pragma once

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "html_import/file_error.h"
#include "page_style/sheet_loader.h"

namespace colvane::testing {

class MemoryFileSystem final : public css::FileSystem {
  public:
    /// Puts the bytes at `path`, stamped with their size and `time`.
    void Write(const std::filesystem::path& path, std::string bytes, std::int64_t time = 0) {
        files_[Key(path)] = {std::move(bytes), time, 0, 0};
    }
    /// Makes every opening of `path` fail with `error`.
    void Fail(const std::filesystem::path& path, int error) {
        files_[Key(path)] = {{}, 0, error, 0};
    }
    /// How often the file at `path` has been read.
    [[nodiscard]] int Reads(const std::filesystem::path& path) const {
        const auto found = files_.find(Key(path));
        return found == files_.end() ? 0 : found->second.reads;
    }

    std::unique_ptr<css::OpenedFile> Open(const std::filesystem::path& path) override {
        const auto found = files_.find(Key(path));
        if (found == files_.end()) throw FileError(ENOENT, path);
        if (found->second.error != 0) throw FileError(found->second.error, path);
        return std::make_unique<File>(found->second);
    }
    std::string Identity(const std::filesystem::path& path) override { return Key(path); }

  private:
    struct Entry {
        std::string bytes;
        std::int64_t time = 0;
        int error = 0;
        int reads = 0;
    };

    class File final : public css::OpenedFile {
      public:
        explicit File(Entry& entry) : entry_(entry) {}
        css::FileStamp Stamp() const override {
            return {static_cast<std::int64_t>(entry_.bytes.size()), entry_.time, 0};
        }
        css::FileBytes ReadAll(std::size_t limit) override {
            ++entry_.reads;
            return {entry_.bytes.substr(0, limit), entry_.bytes.size() > limit};
        }

      private:
        Entry& entry_;
    };

    static std::string Key(const std::filesystem::path& path) {
        return path.lexically_normal().string();
    }

    std::map<std::string, Entry> files_;
};

}  // namespace colvane::testing
