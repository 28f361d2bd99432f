#pragma once

#include <filesystem>

namespace base::fs {

// An exclusive advisory lock on a file (created with mode 0600 when missing), held from construction until
// destruction; construction waits while another process holds it. std::filesystem::filesystem_error when the file
// cannot be opened or locked.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace base::fs
