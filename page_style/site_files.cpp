#include "page_style/site_files.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "html_import/file_error.h"

namespace colvane::css {
namespace {

namespace fs = std::filesystem;

/// Opens `relative` beneath `rootFd`: no "..", absolute link or /proc link leads out. Kernels
/// without openat2 walk the path a folder at a time and follow no link at all.
int OpenBeneath(int rootFd, const fs::path& relative, int flags) {
    open_how how{};
    // openat2 takes no flag that O_PATH ignores.
    how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC | ((flags & O_PATH) ? 0 : O_NOCTTY));
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, rootFd, relative.c_str(), &how, sizeof how);
    if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
    int folder = ::fcntl(rootFd, F_DUPFD_CLOEXEC, 0);
    for (auto part = relative.begin(); folder >= 0 && part != relative.end(); ++part) {
        if (*part == ".." || *part == "." || part->empty()) {
            ::close(folder);
            errno = EXDEV;
            return -1;
        }
        const bool last = std::next(part) == relative.end();
        const int next = ::openat(folder, part->c_str(),
                                  (last ? flags : O_PATH | O_DIRECTORY) | O_NOFOLLOW | O_CLOEXEC);
        const int error = errno;
        ::close(folder);
        errno = error;
        folder = next;
    }
    return folder;
}

/// Whether the open file lies on /proc or /sys, whose files are not the site's whatever their
/// names.
bool OnKernelFileSystem(int fd) {
    struct statfs status {};
    if (::fstatfs(fd, &status) != 0) return true;
    return status.f_type == PROC_SUPER_MAGIC || status.f_type == SYSFS_MAGIC;
}

class SiteFile final : public OpenedFile {
  public:
    SiteFile(fs::path path, int fd) : path_(std::move(path)), fd_(fd) {}
    ~SiteFile() override {
        if (fd_ >= 0) ::close(fd_);
    }
    SiteFile(const SiteFile&) = delete;
    SiteFile& operator=(const SiteFile&) = delete;

    FileStamp Stamp() const override {
        struct stat status {};
        if (::fstat(fd_, &status) != 0) throw FileError(errno, path_);
        return {status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
    }
    FileBytes ReadAll(std::size_t limit) override {
        // The descriptor goes to InputFile, which reads and closes it.
        InputFile file(path_, std::exchange(fd_, -1));
        return file.ReadAll(limit);
    }

  private:
    fs::path path_;
    int fd_;
};

}  // namespace

SiteFileSystem::SiteFileSystem(const fs::path& root, Slash slash) : slash_(slash) {
    std::error_code error;
    workingFolder_ = fs::current_path(error);
    if (error) throw FileError(error.value(), root);
    root_ = fs::canonical(root.is_absolute() ? root : workingFolder_ / root, error);
    if (error) throw FileError(error.value(), root);
    rootFd_ = ::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (rootFd_ < 0) throw FileError(errno, root);
}

SiteFileSystem::~SiteFileSystem() { ::close(rootFd_); }

fs::path SiteFileSystem::Inside(const fs::path& path) const {
    const fs::path full = (path.is_absolute() ? path : workingFolder_ / path).lexically_normal();
    fs::path below = full.lexically_relative(root_);
    if (!below.empty() && *below.begin() != "..") return below == "." ? fs::path() : below;
    // A web server serves "/x.css" from its root.
    if (slash_ == Slash::FromRoot && path.is_absolute())
        return path.relative_path().lexically_normal();
    return {};
}

std::unique_ptr<OpenedFile> SiteFileSystem::Open(const fs::path& path) {
    int error = 0;
    std::unique_ptr<OpenedFile> file = TryOpen(path, error);
    if (file == nullptr) throw FileError(error, path);
    return file;
}

std::unique_ptr<OpenedFile> SiteFileSystem::TryOpen(const fs::path& path, int& error) {
    const auto fail = [&error](int code) -> std::unique_ptr<OpenedFile> {
        error = code;
        return nullptr;
    };
    const fs::path below = Inside(path);
    if (below.empty() || *below.begin() == "..") return fail(EXDEV);
    // What the name leads to, looked at before it is opened: a pipe would wait, a device may act.
    const int probe = OpenBeneath(rootFd_, below, O_PATH);
    if (probe < 0) return fail(errno);
    struct stat before {};
    const bool regular =
        ::fstat(probe, &before) == 0 && S_ISREG(before.st_mode) && !OnKernelFileSystem(probe);
    ::close(probe);
    if (!regular) return fail(EINVAL);
    // And again on the file opened, in case the name was changed in between.
    const int fd = OpenBeneath(rootFd_, below, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return fail(errno);
    struct stat after {};
    if (::fstat(fd, &after) != 0 || !S_ISREG(after.st_mode) || after.st_dev != before.st_dev ||
        after.st_ino != before.st_ino || OnKernelFileSystem(fd)) {
        ::close(fd);
        return fail(EINVAL);
    }
    return std::make_unique<SiteFile>(path, fd);
}

std::string SiteFileSystem::Identity(const fs::path& path) {
    // Open has resolved the path beneath the root; the names it went through are inside.
    std::error_code error;
    const fs::path canonical = fs::canonical(root_ / Inside(path), error);
    return error ? path.string() : canonical.string();
}

fs::path WindowSiteRoot(const fs::path& folder) {
    std::error_code error;
    const fs::path page = fs::canonical(fs::absolute(folder), error);
    if (error) return folder;
    const char* homeVariable = std::getenv("HOME");
    if (homeVariable == nullptr || *homeVariable == '\0') return page;
    const fs::path home = fs::canonical(homeVariable, error);
    if (error || home == "/") return page;
    const fs::path below = page.lexically_relative(home);
    return !below.empty() && *below.begin() != ".." ? home : page;
}

}  // namespace colvane::css
