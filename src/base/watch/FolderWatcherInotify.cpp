#include "base/watch/FolderWatcher.h"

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
            throw std::runtime_error("Cannot watch folder " + folder.string() + ": " + std::strerror(error));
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

std::unique_ptr<FolderWatcher> FolderWatcher::create(const std::filesystem::path& folder) {
    return std::make_unique<InotifyFolderWatcher>(folder);
}

}  // namespace base::watch

#else

namespace base::watch {

std::unique_ptr<FolderWatcher> FolderWatcher::create(const std::filesystem::path&) {
    throw std::runtime_error("Folder watching is not available on this platform");
}

}  // namespace base::watch

#endif
