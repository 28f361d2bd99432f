#include "TempDir.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "ScopedEnv.h"
#include "base/fs/Utf8Path.h"
#include "base/sys/Platform.h"

namespace qev::test {

TempDir::TempDir() {
    std::random_device device;
    std::mt19937_64 random(device());
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("qev-test-" + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("Cannot create a temporary folder under " + base::fs::utf8FromPath(base));
}

TempDir::~TempDir() {
    removeTree(path_);
}

void removeTree(const std::filesystem::path& path) noexcept {
    std::error_code error;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path, error))) {
        std::vector<std::filesystem::path> entries;
        for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
            entries.push_back(it->path());
        }
        for (const auto& entry : entries) removeTree(entry);
    }
    std::filesystem::remove(path, error);
}

std::filesystem::path TempDir::write(const std::string& relative, const std::string& content) const {
    auto file = path_ / base::fs::pathFromUtf8(relative);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << content;
    if (!out) throw std::runtime_error("Cannot write " + base::fs::utf8FromPath(file));
    return file;
}

namespace {

TempDir* processHomeFolder = nullptr;
pid_t processHomeOwner = 0;

void removeProcessHome() {
    if (::getpid() == processHomeOwner) delete processHomeFolder;
}

}  // namespace

const std::filesystem::path& processHome() {
    static const bool made = [] {
        processHomeFolder = new TempDir();
        processHomeOwner = ::getpid();
        setEnvironment(base::sys::HOME_VARIABLE, base::fs::utf8FromPath(processHomeFolder->path()));
        std::atexit(removeProcessHome);
        return true;
    }();
    (void)made;
    return processHomeFolder->path();
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace qev::test
