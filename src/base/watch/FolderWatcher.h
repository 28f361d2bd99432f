#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace base::watch {

// One change notice of a watched folder.
struct FolderEvent {
    enum class Kind {
        Created,  // an entry appeared (created or moved in)
        Deleted,  // an entry vanished (deleted or moved out)
        Overflow,  // notices were lost; the folder must be listed again
        Changed    // the folder may have changed in ways not told (a watcher by change time); list it again
    };
    Kind kind;
    std::string name;  // the entry's name inside the folder; empty for Overflow
};

// What one poll found.
struct FolderPoll {
    std::vector<FolderEvent> events;
    // False once the folder itself was deleted, moved or became inaccessible; no notice follows after that.
    bool valid = true;
};

// How a watcher learns of a folder's changes.
enum class FolderWatchMode {
    // The system's change notices, queued until they are polled. Releasing them waits out a kernel grace period
    // (tens of milliseconds on Linux): for processes that live long. Where the system gives none that the watcher
    // knows (Windows), the change time below serves.
    Notices,
    // The folder's change time, read on each poll: one status call a poll, nothing to release, and a Changed event
    // for as long as a change may be recent (the file system's clock is coarse): for short-lived processes.
    ChangeTime
};

// Reports the entries created in and deleted from one folder. No thread of its own runs, so there is nothing to stop
// besides releasing the handle.
class FolderWatcher {
public:
    virtual ~FolderWatcher() = default;

    // The pending notices, without waiting.
    virtual FolderPoll poll() = 0;

    // Starts watching an existing folder (entry creation and deletion, no modification notices).
    static std::unique_ptr<FolderWatcher> create(const std::filesystem::path& folder,
                                                 FolderWatchMode mode = FolderWatchMode::Notices);
};

}  // namespace base::watch
