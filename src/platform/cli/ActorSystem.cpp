#include "platform/cli/ActorSystem.h"

#include <stdexcept>

#include "base/http/HttpClient.h"
#include "platform/cli/AppInfo.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/credentials/Credentials.h"
#include "platform/data/client/settings/DataClientSettingsExt.h"
#include "platform/data/local/dataservice/server/LocalDataService.h"

namespace ostrel::platform::cli {

namespace {
constexpr const char* Root = "ostrel.platform.data-client.";
}

base::config::ConfigOverrides ActorSystem::dataClientOverrides(ExecutionContext& context) {
    base::config::ConfigOverrides overrides;
    auto key = [](const char* path) { return std::string(Root) + path; };
    // The credentials' API lookup URL ends in the lookup path ("/lookup/v1"); the lookup client takes it as it is.
    // A run with a local data service looks every API up there.
    const std::string lookupUrl = context.localDataService() ? context.localDataService()->url() + "/lookup/v1"
                                                             : context.getCredentials().apiLookupUrl;
    overrides.setString(key("endpoint-locator.discovery-service-env"), "custom")
        .setString(key("endpoint-locator.discovery-service-url"), lookupUrl)
        .setString(key("await-configuration-on-creation-timeout"), "1h")
        .setString(key("retry-policy.type"), "best-effort")
        .setString(key("stream.connector.consumer"), "http-connector")
        .setString(key("stream.connector.producer"), "http-connector")
        .setBool(key("endpoint-locator.discovery-service-enable-experimental-apis"), true)
        .setString(key("user-agent-suffix"), AppInfo::getUserAgent());
    const auto mode = context.getClientConfigurationMode();
    if (mode == ClientConfigurationMode::LOCAL_ONLINE || mode == ClientConfigurationMode::LOCAL_OFFLINE) {
        // The local data service settles changes at once: poll it at the smallest accepted interval. Its failures
        // are not passing faults of a remote service: they reach the user within seconds, not after an hour of
        // retries.
        overrides.setString(key("config.status-poll-interval"), "100ms")
            .setString(key("publish.commit-poll-interval"), "100ms")
            .setString(key("retry-policy.type"), "fail-fast");
    }
    return overrides;
}

std::shared_ptr<ActorSystem> ActorSystem::create(ExecutionContext& context) {
    const auto mode = context.getClientConfigurationMode();
    const bool local = mode == ClientConfigurationMode::LOCAL_ONLINE || mode == ClientConfigurationMode::LOCAL_OFFLINE;
    // Every other run that makes an actor system makes requests over the network: the transfer library loads while
    // the rest is set up, and is done before the run ends. A local run's requests reach its own service in process;
    // the library loads only for one that leaves it.
    if (!local) {
        base::http::prepareTransfers();
        context.addTeardownTask([] { base::http::awaitPreparedTransfers(); });
    }
    if (local) {
        // Each small upload holds a blob upload thread while the store commits and syncs it: one for each in flight.
        base::runtime::RuntimeOptions options;
        options.blobstoreAsyncPoolSize = LOCAL_BLOB_UPLOAD_THREADS;
        base::runtime::Runtime::configureGlobal(options);
    }
    auto& runtime = base::runtime::Runtime::global();
    if (local) {
        // A local run's requests go from the dispatcher to the service and back at once: its workers start while
        // the service does, rather than each on the first task that finds none, behind the other threads of a busy
        // machine. The blocking pool's first worker opens the service's catalogs, the next one looks up the APIs.
        runtime.defaultExecutor().startWorkers(2);
        runtime.blockingIo().startWorkers(2);
        context.supplyAndStartLocalDataService();
    }
    auto overrides = dataClientOverrides(context);
    data::client::DataClientSettingsExt::setConfigurationOverrides(overrides);
    context.addTeardownTask([] {
        if (!base::runtime::Runtime::terminateGlobal()) throw std::runtime_error("runtime did not terminate in time");
    });
    return std::make_shared<ActorSystem>(runtime, std::move(overrides));
}

}  // namespace ostrel::platform::cli
