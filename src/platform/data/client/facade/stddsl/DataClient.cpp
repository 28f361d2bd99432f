#include "platform/data/client/facade/stddsl/DataClient.h"

#include "platform/data/client/BuildInfo.h"
#include "platform/data/client/facade/stddsl/AdminApi.h"
#include "platform/data/client/utils/RuntimeExtension.h"

namespace ostrel::platform::data::client::facade::stddsl {

DataClient::DataClient(base::runtime::Runtime& system)
    : system_(system), delegate_(DataClientExt::get(system)), defaultSettings_(delegate_.defaultSettings()) {}

DataClient& DataClient::get(base::runtime::Runtime& system) {
    // Dropped before the core client, which goes in the last phase.
    return RuntimeExtension<DataClient>::get(
        system, base::runtime::ShutdownTasks::ServiceStop, "drop the blocking data client", [&system] {
            auto client = std::make_unique<DataClient>(system);
            auto log = base::log::getLogger("DataClient");
            log->info("Constructed a Data Client of mt_version={}", BuildInfo::version);
            log->debug("Constructed dataClient=DataClient@{} for actorSystem={}",
                       static_cast<const void*>(client.get()), system.name());
            return client;
        });
}

std::shared_ptr<AdminApi> DataClient::adminApi(const Settings& settings) {
    return std::make_shared<AdminApiImpl>(delegate_.adminApi(settings), delegate_.clientExecutionContext(),
                                          [this](const zri::ZRI& zri) { invalidateCache(zri); });
}

void DataClient::invalidateCache(const zri::ZRI& catalog) {
    delegate_.invalidateCache(catalog);
}

}  // namespace ostrel::platform::data::client::facade::stddsl
