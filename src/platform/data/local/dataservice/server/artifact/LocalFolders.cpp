/*
 * Supplies the ordered list of local artifact folders.
 */
#include "platform/data/local/dataservice/server/artifact/LocalFolders.h"

namespace ostrel::platform::data::local::dataservice::server::artifact {

LocalFolders::Provider LocalFolders::standardFolders(const LocalDataServiceConfig& config) {
    // Copies only the directory, so the provider may outlive `config`, which can be a temporary;
    // home() is asked when the provider runs.
    return [localDirectory = config.localDirectory] {
        return std::vector<std::filesystem::path>{localDirectory / "artifacts",
                                                  LocalDataServiceConfig::home() / ".m2" / "repository"};
    };
}

const std::vector<std::filesystem::path>& LocalFolders::localFolders() {
    std::lock_guard lock(mutex_);
    if (!folders_) folders_ = provider_();
    // Usable after the unlock, since a filled list is not replaced.
    return *folders_;
}

}  // namespace ostrel::platform::data::local::dataservice::server::artifact
