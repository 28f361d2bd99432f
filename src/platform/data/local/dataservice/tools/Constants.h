#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/data/local/common/db/engine/Engine.h"

namespace ostrel::platform::data::local::dataservice::tools {

// Process-wide values of the copy tool. `home` and `defaultLocalDirectory` are computed on first use under a lock;
// a failed computation is not remembered.
class Constants {
public:
    using HomeSource = std::function<std::optional<std::filesystem::path>()>;

    // The process's instance: the home folder of base::fs::homeFolder.
    static Constants& instance();

    explicit Constants(HomeSource homeSource);

    // The user's home folder; "user.home is unset" (std::runtime_error) when there is none.
    std::filesystem::path home();
    // `home` / ".ostrel/local" with every "\" replaced by "/"; the folder and its parents are created, else
    // IOException "Cannot create directory '<folder>'.".
    std::string defaultLocalDirectory();

    // The engine of the local catalog files.
    const common::db::engine::Engine engine = common::db::engine::Engine::SQLite;

private:
    HomeSource homeSource_;
    std::mutex mutex_;
    std::optional<std::filesystem::path> home_;
    std::optional<std::string> defaultLocalDirectory_;
};

// Creates `directory` and its parents unless it exists; IOException "Cannot create directory '<directory>'." when
// it neither exists nor can be made.
void createDirectoryOrFail(const std::string& directory);

}  // namespace ostrel::platform::data::local::dataservice::tools
