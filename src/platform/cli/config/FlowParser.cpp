#include "platform/cli/config/FlowParser.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/fs/Utf8Path.h"

namespace ostrel::platform::cli::config {

std::string FlowParser::readFile(const std::string& path, const std::string& missing, const std::string& unreadable) {
    std::error_code error;
    const auto status = std::filesystem::status(base::fs::pathFromUtf8(path), error);
    if (status.type() == std::filesystem::file_type::not_found) throw std::runtime_error(missing);
    if (error || std::filesystem::is_directory(status)) throw std::runtime_error(unreadable);
    std::ifstream in(base::fs::pathFromUtf8(path), std::ios::binary);
    if (!in) throw std::runtime_error(unreadable);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error(unreadable);
    return text;
}

flow::model::FlowPatternCreateBody FlowParser::getPatternSourcePackageFromConfig(const std::string& path) {
    const std::string unreadable = "Cannot parse " + path + " pattern configuration file";
    const std::string text = readFile(path, "Pattern configuration file " + path + " does not exist", unreadable);
    flow::model::FlowPatternCreateBody body;
    body.flow = decode<flow::model::FlowCreateContent>(text, unreadable);
    return body;
}

}  // namespace ostrel::platform::cli::config
