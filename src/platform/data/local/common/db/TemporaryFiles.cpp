#include "platform/data/local/common/db/TemporaryFiles.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <random>
#include <stdexcept>
#include <vector>

namespace ostrel::platform::data::local::common::db {

namespace {

class Registry {
public:
    void add(std::filesystem::path path) {
        std::lock_guard lock(mutex_);
        paths_.push_back(std::move(path));
    }
    ~Registry() {
        for (const auto& path : paths_) {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
            std::filesystem::remove(path.string() + "-shm", ignored);
            std::filesystem::remove(path.string() + "-wal", ignored);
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
    static std::mutex mutex;
    static std::mt19937_64 random{std::random_device{}()};
    const auto folder = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint64_t number;
        {
            std::lock_guard lock(mutex);
            number = random() >> 1;
        }
        auto path = folder / (prefix + std::to_string(number) + suffix);
        // Exclusive creation: an existing file is never taken over.
        std::FILE* file = std::fopen(path.c_str(), "wbx");
        if (file == nullptr) {
            if (errno == EEXIST) continue;
            throw std::runtime_error("Cannot create a temporary file in " + folder.string());
        }
        std::fclose(file);
        files.add(path);
        return path;
    }
    throw std::runtime_error("Cannot create a temporary file in " + folder.string());
}

}  // namespace ostrel::platform::data::local::common::db
