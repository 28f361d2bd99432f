#include "platform/data/local/dataservice/tools/Constants.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "base/fs/UserFiles.h"
#include "base/fs/Utf8Path.h"
#include "platform/data/local/dataservice/tools/IOException.h"

namespace ostrel::platform::data::local::dataservice::tools {

Constants& Constants::instance() {
    static Constants constants([] { return base::fs::homeFolder(); });
    return constants;
}

Constants::Constants(HomeSource homeSource) : homeSource_(std::move(homeSource)) {}

std::filesystem::path Constants::home() {
    std::lock_guard lock(mutex_);
    if (!home_) {
        auto home = homeSource_();
        if (!home || home->empty()) throw std::runtime_error("user.home is unset");
        home_ = std::move(*home);
    }
    return *home_;
}

std::string Constants::defaultLocalDirectory() {
    const auto folder = home() / ".ostrel" / "local";
    std::lock_guard lock(mutex_);
    if (!defaultLocalDirectory_) {
        createDirectoryOrFail(base::fs::utf8FromPath(folder));
        auto text = base::fs::utf8FromPath(folder);
        std::replace(text.begin(), text.end(), '\\', '/');
        defaultLocalDirectory_ = std::move(text);
    }
    return *defaultLocalDirectory_;
}

void createDirectoryOrFail(const std::string& directory) {
    std::error_code error;
    const std::filesystem::path folder(base::fs::pathFromUtf8(directory));
    if (std::filesystem::is_directory(folder, error)) return;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error))
        throw IOException("Cannot create directory '" + directory + "'.");
}

}  // namespace ostrel::platform::data::local::dataservice::tools
