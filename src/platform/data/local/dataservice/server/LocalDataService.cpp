/*
 * Puts the local data service together on the embedded server. The public constructor looks for
 * the inspector archive first, and the private one it delegates to derives the rewrite rules and
 * the mounts from that single result, so the root redirect and the inspector folder appear
 * together or not at all. The catalog calls reach the store through bootstrap() and a cast to
 * Bootstrap, and skip their work on it while there is none. The start hooks check the listening
 * host against the forwarding setting and log the address.
 */
#include "platform/data/local/dataservice/server/LocalDataService.h"

#include <stdexcept>
#include <system_error>

#include "base/fs/Utf8Path.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/db/blob/ReaderLocks.h"
#include "platform/data/local/dataservice/server/BaseServlet.h"
#include "platform/data/local/dataservice/server/token/TokenServlet.h"

namespace ostrel::platform::data::local::dataservice::server {

namespace {

// The root path goes to the inspector, as an absolute address of the host and port the client used.
base::httpserver::RewriteRule rootToInspector() {
    return base::httpserver::RewriteRule([](base::httpserver::Exchange& exchange) {
        // The match is exact, so the redirect's own target is not redirected again.
        if (exchange.path() != "/") return false;
        exchange.response().set_redirect(ServletScope::baseUrl(exchange) + LocalDataService::InspectorResourceFolder,
                                         302);
        return true;
    });
}

std::vector<base::httpserver::RewriteRule> rewriteRules(bool hasInspector) {
    std::vector<base::httpserver::RewriteRule> rules{base::httpserver::RewriteRule::compactSlashes()};
    // Without the archive nothing is mounted under the inspector path, so a redirect would lead
    // nowhere.
    if (hasInspector) rules.push_back(rootToInspector());
    return rules;
}

}  // namespace

const std::string& LocalDataService::inspectorJarName() {
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const std::string name = "local-dataservice-inspector-" + common::server::VersionInfo::version() + ".jar";
    return name;
}

LocalDataService::ResourceFolders LocalDataService::resourceFolders(
    const std::optional<std::filesystem::path>& folder) {
    // The program embeds no inspector of its own: only the archive of the configured folder serves.
    if (!folder) return {};
    const auto archive = *folder / base::fs::pathFromUtf8(inspectorJarName());
    std::error_code error;
    // With the error code overload a missing or unreadable folder gives false instead of an
    // exception, and so ends in the warning below. A directory of that name does not count either.
    if (std::filesystem::is_regular_file(archive, error)) {
        return {{InspectorResourceFolder, base::fs::utf8FromPath(archive)}};
    }
    base::log::getLogger("LocalDataService")
        ->warn("No {} file has been found in the {} directory.", inspectorJarName(), base::fs::utf8FromPath(*folder));
    return {};
}

// The config is copied here, not moved: resourceFolders reads it in the same argument list, whose
// evaluation order is not fixed, and a move could empty it first.
LocalDataService::LocalDataService(LocalDataServiceConfig config, std::vector<LocalApi> apis,
                                   Bootstrap::StoreBuilder storeBuilder)
    : LocalDataService(config, std::move(apis), std::move(storeBuilder), resourceFolders(config.inspectorJarFolder)) {}

// The base is initialized before the members, so the settings take copies of config and folders,
// and the moves into config_ and resourceFolders_ come last.
LocalDataService::LocalDataService(LocalDataServiceConfig config, std::vector<LocalApi> apis,
                                   Bootstrap::StoreBuilder storeBuilder, ResourceFolders folders)
    : ServerBase(common::server::ServerBaseSettings{
          .name = "LocalDataService",
          .port = config.port,
          .minThreads = 8,
          .maxThreads = 256,
          .rewriteRules = rewriteRules(!folders.empty()),
          .bootstrap =
              [config, apis = std::move(apis), storeBuilder = std::move(storeBuilder)] {
                  // The captured values are passed on as constants, so they stay intact after a
                  // call.
                  return std::make_unique<Bootstrap>(config, apis, storeBuilder);
              },
          .resourceFolders = folders}),
      config_(std::move(config)),
      resourceFolders_(std::move(folders)) {}

LocalDataService::~LocalDataService() = default;

std::vector<std::pair<std::string, std::string>> LocalDataService::inspectorLaunchParameters() const {
    return {{token::TokenServlet::KeyParameter, token::TokenServlet::processKey()}};
}

std::map<std::string, std::string> LocalDataService::refusedCatalogs() {
    // A cast of a null pointer gives null, so one test covers both a missing bootstrap and one of
    // another type.
    auto* built = dynamic_cast<Bootstrap*>(bootstrap());
    if (built == nullptr || !built->catalogs()) return {};
    return built->catalogs()->refusals();
}

void LocalDataService::finishOwnCollections() {
    if (auto* built = dynamic_cast<Bootstrap*>(bootstrap())) built->finishOwnCollections();
}

void LocalDataService::releaseLockFiles() {
    if (auto* built = dynamic_cast<Bootstrap*>(bootstrap())) built->awaitCatalogs();
    // Runs even when no Bootstrap exists, since the locks are reached through a static call.
    db::blob::ReaderLocks::releaseAll();
}

void LocalDataService::checkBeforeBuild() {
    // All three conditions must hold to refuse: with forwarding off any host passes, and a
    // loopback host passes without the consent.
    if (config_.forwardRemoteRequests && !LocalDataServiceConfig::isLoopbackHost(config_.host) &&
        !config_.allowExternalConnections) {
        throw std::invalid_argument(
            "requirement failed: Remote requests are forwarded, so the service listens only on loopback; host " +
            config_.host + " needs allow-external-connections = true");
    }
}

void LocalDataService::onStart(const std::string& url) {
    if (config_.forwardRemoteRequests && config_.host != "127.0.0.1" && config_.host != "localhost") {
        logger()->warn(
            "External connections are allowed and remote requests are forwarded. Authentication tokens returned by "
            "{}/oauth can be accessed from outside localhost and leaked!",
            url);
    }
    logger()->info("Started LocalDataService {} at {}", common::server::VersionInfo::version(), url);
}

}  // namespace ostrel::platform::data::local::dataservice::server
