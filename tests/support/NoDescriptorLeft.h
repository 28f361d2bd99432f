#pragma once

// POSIX only: lowers the process's limit of open files.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Sanitized.h"

namespace qev::test {

// Why a test that leaves the process no descriptor is skipped in a sanitized build: the sanitizers' runtime tells
// readable memory by writing it into a pipe, which cannot be made then, and so reports sound objects as invalid.
inline constexpr const char* SanitizersNeedDescriptors =
    "the sanitizers' runtime needs a free descriptor to check memory";

// While it lives, the process has no file descriptor left: its soft limit of open files is lowered to just above
// the highest descriptor in use and every free one below is taken, so that the next open, socket or accept fails
// with EMFILE. `free(n)` gives n of them back; the destructor gives back all and restores the limit.
class NoDescriptorLeft {
public:
    NoDescriptorLeft() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        int highest = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            highest = std::max(highest, std::stoi(entry.path().filename().string()));
        }
        rlimit lowered = saved_;
        lowered.rlim_cur = static_cast<rlim_t>(highest) + 1;
        lowered_ = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
        while (lowered_) {
            const int taken = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (taken < 0) {
                exhausted_ = errno == EMFILE;
                break;
            }
            taken_.push_back(taken);
        }
    }
    ~NoDescriptorLeft() {
        free(taken_.size());
        if (lowered_) ::setrlimit(RLIMIT_NOFILE, &saved_);
    }
    NoDescriptorLeft(const NoDescriptorLeft&) = delete;
    NoDescriptorLeft& operator=(const NoDescriptorLeft&) = delete;

    // Whether the last open failed for want of descriptors.
    bool exhausted() const { return exhausted_; }

    void free(std::size_t count) {
        for (; count > 0 && !taken_.empty(); --count) {
            ::close(taken_.back());
            taken_.pop_back();
        }
    }

private:
    rlimit saved_{};
    bool lowered_ = false;
    bool exhausted_ = false;
    std::vector<int> taken_;
};

}  // namespace qev::test
