#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/local/common/server/ServerBase.h"
#include "platform/data/local/dataservice/server/Bootstrap.h"
#include "platform/data/local/dataservice/server/LocalDataServiceConfig.h"

namespace ostrel::platform::data::local::dataservice::server {

// The local data service on its embedded server: 8 to 256 workers, the mounts of Bootstrap, repeated slashes
// compacted, and the inspector web app under /inspector (with the root redirected to it) when its archive lies in the
// configured inspector folder. With forwarding on, a host other than loopback is refused unless the settings allow
// external connections explicitly.
class LocalDataService : public common::server::ServerBase {
public:
    static constexpr const char* InspectorResourceFolder = "/inspector";

    // The service with the given APIs, all of the service's unless told otherwise; `storeBuilder` null builds the
    // settings' catalog store (Bootstrap::catalogStoreOf).
    explicit LocalDataService(LocalDataServiceConfig config, std::vector<LocalApi> apis = localApis(),
                              Bootstrap::StoreBuilder storeBuilder = nullptr);
    ~LocalDataService() override;

    const LocalDataServiceConfig& config() const { return config_; }
    bool hasInspector() const { return !resourceFolders_.empty(); }

    // "local-dataservice-inspector-<version>.jar".
    static const std::string& inspectorJarName();
    // {"/inspector" -> the archive in `folder`} when the folder holds the archive of this version, else empty (with
    // a warning when a folder is given).
    static ResourceFolders resourceFolders(const std::optional<std::filesystem::path>& folder);

    // The query parameters that the inspector's launch address carries: the key of the token endpoint.
    std::vector<std::pair<std::string, std::string>> inspectorLaunchParameters() const;
    // At the end of a command that does not serve, once stopped: each catalog collects what this process deleted.
    void finishOwnCollections();
    // Once stopped, with no request under way: lets go of this process's lock files in the catalog folders and removes
    // those that no process holds (db::blob::ReaderLocks::releaseAll), after the build of the catalog store, which
    // opens them, has ended.
    void releaseLockFiles();
    // The catalogs whose files the store refused to open, with the reasons; none before the service has started.
    std::map<std::string, std::string> refusedCatalogs();

protected:
    std::string host() const override { return config_.host; }
    void onStart(const std::string& url) override;
    void checkBeforeBuild() override;

private:
    LocalDataService(LocalDataServiceConfig config, std::vector<LocalApi> apis, Bootstrap::StoreBuilder storeBuilder,
                     ResourceFolders folders);

    LocalDataServiceConfig config_;
    ResourceFolders resourceFolders_;
};

}  // namespace ostrel::platform::data::local::dataservice::server
