#include <chrono>
#include <system_error>

#include "base/fs/Utf8Path.h"
#include "base/watch/FolderWatcher.h"

namespace base::watch {

namespace {

// A change after the last listing moves the folder's change time to at least its own time less the file system
// clock's coarseness; a second of margin covers that and a little clock skew of network file systems.
class ChangeTimeFolderWatcher : public FolderWatcher {
public:
    // How long a change may stay hidden behind an unchanged stamp: a file system that stamps whole seconds
    // keeps one for a second; one that keeps parts of a second stamps from a clock that ticks at least every 10 ms.
    static constexpr std::chrono::seconds Margin{1};
    static constexpr std::chrono::milliseconds FineMargin{20};

    // The caller lists the folder right after creating the watcher.
    explicit ChangeTimeFolderWatcher(std::filesystem::path folder)
        : folder_(std::move(folder)), listedAfter_(std::filesystem::file_time_type::clock::now() - Margin) {
        if (!std::filesystem::is_directory(folder_)) {
            throw std::runtime_error("Cannot watch folder " + base::fs::utf8FromPath(folder_) + ": not a folder");
        }
    }

    FolderPoll poll() override {
        FolderPoll result;
        std::error_code failed;
        const auto changed = std::filesystem::last_write_time(folder_, failed);
        if (failed || !std::filesystem::is_directory(folder_, failed)) {
            result.valid = false;
            return result;
        }
        if (changed >= listedAfter_) {
            // Taken before the caller lists: a change during its listing is reported again on the next poll.
            const auto sinceSecond = changed.time_since_epoch() % std::chrono::seconds(1);
            const std::chrono::nanoseconds margin = sinceSecond.count() != 0 ? std::chrono::nanoseconds(FineMargin)
                                                                             : std::chrono::nanoseconds(Margin);
            listedAfter_ = std::filesystem::file_time_type::clock::now() - margin;
            result.events.push_back({FolderEvent::Kind::Changed, {}});
        }
        return result;
    }

private:
    std::filesystem::path folder_;
    std::filesystem::file_time_type listedAfter_;
};

}  // namespace

std::unique_ptr<FolderWatcher> createNoticeWatcher(const std::filesystem::path& folder);

std::unique_ptr<FolderWatcher> FolderWatcher::create(const std::filesystem::path& folder, FolderWatchMode mode) {
    if (mode == FolderWatchMode::ChangeTime) return std::make_unique<ChangeTimeFolderWatcher>(folder);
    return createNoticeWatcher(folder);
}

}  // namespace base::watch

#ifdef __linux__

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace base::watch {

namespace {

class InotifyFolderWatcher : public FolderWatcher {
public:
    explicit InotifyFolderWatcher(const std::filesystem::path& folder) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ < 0) throw std::runtime_error(std::string("Cannot watch folders: ") + std::strerror(errno));
        wd_ = inotify_add_watch(
            fd_, folder.c_str(),
            IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
        if (wd_ < 0) {
            const int error = errno;
            ::close(fd_);
            throw std::runtime_error("Cannot watch folder " + base::fs::utf8FromPath(folder) + ": " +
                                     std::strerror(error));
        }
    }

    ~InotifyFolderWatcher() override {
        if (fd_ >= 0) ::close(fd_);
    }

    FolderPoll poll() override {
        FolderPoll result;
        if (gone_) return result;
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            const ssize_t length = ::read(fd_, buffer, sizeof buffer);
            if (length < 0) {
                if (errno == EINTR) continue;
                break;  // EAGAIN: nothing pending
            }
            if (length == 0) break;
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                const std::string name = event->len > 0 ? std::string(event->name) : std::string();
                if (event->mask & IN_Q_OVERFLOW) {
                    result.events.push_back({FolderEvent::Kind::Overflow, {}});
                } else if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
                    result.events.push_back({FolderEvent::Kind::Created, name});
                } else if (event->mask & (IN_DELETE | IN_MOVED_FROM)) {
                    result.events.push_back({FolderEvent::Kind::Deleted, name});
                }
                if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) gone_ = true;
            }
        }
        if (gone_) {
            result.valid = false;
            ::close(fd_);
            fd_ = -1;
        }
        return result;
    }

private:
    int fd_ = -1;
    int wd_ = -1;
    bool gone_ = false;
};

}  // namespace

std::unique_ptr<FolderWatcher> createNoticeWatcher(const std::filesystem::path& folder) {
    return std::make_unique<InotifyFolderWatcher>(folder);
}

}  // namespace base::watch

#else

namespace base::watch {

// No change notices of the system are read here (Windows): the folder's change time tells instead.
std::unique_ptr<FolderWatcher> createNoticeWatcher(const std::filesystem::path& folder) {
    return std::make_unique<ChangeTimeFolderWatcher>(folder);
}

}  // namespace base::watch

#endif
