/*
 * Creates temporary files and records their paths in one process-wide registry, whose destructor
 * deletes them when static objects are destroyed at normal exit.
 */
#include "platform/data/local/common/db/TemporaryFiles.h"

#include <mutex>
#include <vector>

#include "base/fs/TempFiles.h"
#include "base/fs/Utf8Path.h"

namespace ostrel::platform::data::local::common::db {

namespace {

class Registry {
public:
    void add(std::filesystem::path path) {
        // Callers on several threads share the one list.
        std::lock_guard lock(mutex_);
        paths_.push_back(std::move(path));
    }
    ~Registry() {
        for (const auto& path : paths_) {
            // Errors are dropped: a side file may never have been made, and an exception leaving a
            // destructor would end the process.
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
            std::filesystem::remove(base::fs::pathFromUtf8(base::fs::utf8FromPath(path) + "-shm"), ignored);
            std::filesystem::remove(base::fs::pathFromUtf8(base::fs::utf8FromPath(path) + "-wal"), ignored);
        }
    }

private:
    std::mutex mutex_;
    std::vector<std::filesystem::path> paths_;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

std::filesystem::path createTemporaryFile(const std::string& prefix, const std::string& suffix) {
    auto& files = registry();
    auto path = base::fs::createPrivateTempFile(prefix, suffix);
    files.add(path);
    return path;
}

}  // namespace ostrel::platform::data::local::common::db
