// A named pipe for tests of readers that must refuse one: a reader that opened it and waited
// for a writer would hang the test, so a writer comes and goes at once, over and over, until the
// pipe is removed. A reader that waited then reads an empty file instead, and the test fails.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <stop_token>
#include <system_error>
#include <thread>

namespace colvane::testing {

class Fifo {
  public:
    explicit Fifo(std::filesystem::path path) : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0600) != 0) {
            throw std::system_error(errno, std::generic_category(), "mkfifo");
        }
        writer_ = std::jthread([this](std::stop_token stop) {
            while (!stop.stop_requested()) {
                // Opens only while a reader holds the pipe open, and never waits.
                const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~Fifo() {
        writer_.request_stop();
        writer_.join();
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    std::jthread writer_;
};

}  // namespace colvane::testing
