#include "platform/cli/util/InputStreamHelper.h"

#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "base/fs/FileInput.h"
#include "base/fs/Utf8Path.h"

namespace ostrel::platform::cli {

std::unique_ptr<std::istream> InputStreamHelper::open(const std::string& path) {
    return open(path, std::cin);
}

std::unique_ptr<std::istream> InputStreamHelper::open(const std::string& path, std::istream& in) {
    if (path == "-") return std::make_unique<std::istream>(in.rdbuf());
    // The absolute form names the file in a failure only.
    const auto shown = [&path] {
        std::error_code error;
        auto absolute = std::filesystem::absolute(base::fs::pathFromUtf8(path), error);
        return error ? path : base::fs::utf8FromPath(absolute);
    };
    if (!base::fs::regularFileSize(path)) throw std::runtime_error("File " + shown() + " does not exist");
    auto stream = base::fs::openFileInput(path);
    if (!stream) throw std::runtime_error("File " + shown() + " cannot be read");
    return stream;
}

}  // namespace ostrel::platform::cli
