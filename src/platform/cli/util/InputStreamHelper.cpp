#include "platform/cli/util/InputStreamHelper.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

namespace ostrel::platform::cli {

std::unique_ptr<std::istream> InputStreamHelper::open(const std::string& path) {
    return open(path, std::cin);
}

std::unique_ptr<std::istream> InputStreamHelper::open(const std::string& path, std::istream& in) {
    if (path == "-") return std::make_unique<std::istream>(in.rdbuf());
    // The absolute form names the file in a failure only.
    const auto shown = [&path] {
        std::error_code error;
        auto absolute = std::filesystem::absolute(std::filesystem::path(path), error);
        return error ? path : absolute.string();
    };
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        throw std::runtime_error("File " + shown() + " does not exist");
    }
    auto stream = std::make_unique<std::ifstream>(path, std::ios::in | std::ios::binary);
    if (!stream->is_open()) throw std::runtime_error("File " + shown() + " cannot be read");
    return stream;
}

}  // namespace ostrel::platform::cli
