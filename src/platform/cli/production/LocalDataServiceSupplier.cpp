#include "platform/cli/production/LocalDataServiceSupplier.h"

#include <ostream>

#include "base/console/ProgressLines.h"
#include "base/http/HttpClient.h"
#include "base/text/Text.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/credentials/Credentials.h"
#include "platform/cli/credentials/TokenEndpoints.h"
#include "platform/cli/production/LocalInspectorDownloader.h"
#include "platform/data/local/common/db/Logging.h"
#include "platform/data/local/common/db/ProfileRunner.h"
#include "platform/data/local/dataservice/server/LocalDataService.h"

namespace ostrel::platform::cli {

using data::local::dataservice::server::LocalDataServiceConfig;

LocalDataServiceConfig LocalDataServiceSupplier::settingsOf(ExecutionContext& context, LocalDataServiceConfig start) {
    namespace server = data::local::dataservice::server;
    auto settings = std::move(start);
    const auto mode = context.getClientConfigurationMode();
    settings.forwardRemoteRequests = mode == ClientConfigurationMode::LOCAL_ONLINE;
    settings.listRemoteCatalogs = false;
    settings.inspectorJarFolder = LocalInspectorDownloader::inspectorFolder(context);
    if (settings.forwardRemoteRequests) {
        const auto& credentials = context.getCredentials();
        auto scope = context.getScope();
        if (scope && base::text::isBlank(*scope)) scope.reset();
        settings.credentials = server::OstrelAccountCredentials{credentials.endpointUrl, credentials.clientId,
                                                                credentials.accessKey, credentials.secretKey, scope};
        // The service finds the environment of the sign-in as the command line does, with the configuration's
        // entries.
        for (const auto& environment : credentials::TokenEndpoints::all()) {
            settings.environments[environment.tokenEndpointUrl] = environment.apiLookupUrl;
        }
    }
    if (const auto folder = context.getLocalDataServiceFolder()) {
        settings.localDirectory = LocalDataServiceConfig::parsePath(*folder);
    }
    if (const auto port = context.localDataServicePort()) settings.port = *port;
    settings.followFolderNotices = context.localDataServiceServes();
    settings.collectOthersLeft = context.localDataServiceServes();
    if (const auto proxy = context.getProxySettings()) {
        server::ProxyConfig config{proxy->host, proxy->port, std::nullopt};
        if (proxy->username)
            config.credentials = server::ProxyCredentials{*proxy->username, proxy->password.value_or("")};
        settings.proxy = std::move(config);
    }
    return settings;
}

namespace {

// A catalog action that waits long for a file another process holds locked says so once, on a terminal only, on
// a line of its own below a progress bar.
void announceLockWaits(ExecutionContext& context) {
    using data::local::common::db::ProfileRunner;
    if (!context.services().stderrIsTerminal || context.services().err == nullptr) return;
    std::ostream* err = context.services().err;
    ProfileRunner::setLockWaitNotice([err](const std::string& file) {
        base::console::writeOwnLine(*err, "Waiting for " + file + ": another process holds its lock");
    });
    context.addTeardownTask([] { ProfileRunner::setLockWaitNotice({}); });
}

// The notices of the service that the user must act on go to the run's standard error whatever the log level, on a
// line of their own below a progress bar.
void announceNotices(ExecutionContext& context) {
    namespace db = data::local::common::db;
    std::ostream* err = context.services().err;
    if (err == nullptr) return;
    db::setNoticeSink([err](const std::string& text) { base::console::writeOwnLine(*err, text); });
    context.addTeardownTask([] { db::setNoticeSink({}); });
}

}  // namespace

std::shared_ptr<LocalDataService> LocalDataServiceSupplier::start(ExecutionContext& context) {
    // The default folder under the home folder is made only when OSTREL_LOCAL_FOLDER names none.
    auto defaults = LocalDataServiceConfig::Defaults::system();
    if (const auto folder = context.getLocalDataServiceFolder()) {
        defaults.localDirectory = [named = LocalDataServiceConfig::parsePath(*folder)] { return named; };
    }
    auto service =
        std::make_shared<LocalDataService>(settingsOf(context, LocalDataServiceConfig::defaultConfig(defaults)));
    announceLockWaits(context);
    announceNotices(context);
    service->start(false);
    // The run's end leaves none of its lock files in the catalog folders, as a server's clean stop does: once the
    // service has stopped with no request under way, no catalog is read or written any more. A command that does not
    // serve first collects what it deleted, so that none of it stays in the file.
    context.addTeardownTask(
        [stopping = std::weak_ptr<LocalDataService>(service), serves = context.localDataServiceServes()] {
            const auto running = stopping.lock();
            if (!running || !running->stop()) return;
            if (!serves) running->finishOwnCollections();
            running->releaseLockFiles();
        });
    // The run's own requests reach it without a socket; its port still serves every other client.
    service->serveInProcess();
    return service;
}

}  // namespace ostrel::platform::cli
