#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/data/local/dataservice/server/LocalDataServiceConfig.h"

namespace ostrel::platform::data::local::dataservice::server::artifact {

// The local artifact folders of a handler, in the order they are searched: built once, on first use, under the
// object's lock; a build that fails is tried again by the next use.
class LocalFolders {
public:
    using Provider = std::function<std::vector<std::filesystem::path>()>;

    explicit LocalFolders(Provider provider) : provider_(std::move(provider)) {}

    // The folders of a service with these settings: "artifacts" under the local directory, then ".m2/repository"
    // under the user's home folder.
    static Provider standardFolders(const LocalDataServiceConfig& config);

    const std::vector<std::filesystem::path>& localFolders();

private:
    Provider provider_;
    std::mutex mutex_;
    std::optional<std::vector<std::filesystem::path>> folders_;
};

}  // namespace ostrel::platform::data::local::dataservice::server::artifact
