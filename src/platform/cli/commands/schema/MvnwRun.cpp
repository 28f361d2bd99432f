/*
 * Connects the schema commands to the build-tool wrapper. Default settings are registered during
 * static initialisation, and mvnwSettings reads the effective values when a run is prepared.
 * mvnwServices bundles those settings with callbacks into the execution context for downloads,
 * credentials, the portal url and teardown. runMvnw starts a command with that bundle, and
 * runMvnwOrFail turns a bad outcome into an exception carrying the caller's message.
 */
#include "platform/cli/commands/schema/MvnwRun.h"

#include <climits>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "base/config/ConfigLoader.h"
#include "base/config/ReferenceConfig.h"
#include "base/fs/Utf8Path.h"
#include "base/http/Connection.h"
#include "platform/cli/AppInfo.h"
#include "platform/cli/EnvironmentVariables.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/MainHelper.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/artifact/api/ArtifactsApi.h"
#include "platform/cli/credentials/Credentials.h"
#include "platform/cli/exception/ConfigFileException.h"
#include "platform/cli/util/PortalUtils.h"
#include "platform/cli/util/mvnw/MVNWCommand.h"

namespace ostrel::platform::cli::commands::schema {

namespace fs = std::filesystem;
using cli::artifact::api::ArtifactsApi;
using cli::artifact::api::ArtifactsDownloadApi;
using cli::artifact::api::ListArtifactsQueryParams;

namespace {

// Holds a default for each of the three keys that mvnwSettings reads. The lines starting with "#"
// are part of the configuration text, not C++ comments.
const char* const kReference = R"(
# The build-tool wrapper runs of the schema project commands. The wrapper distribution archive comes from the
# artifact service, else from <central-url> and the fixed release path; when wrapper-distribution-sha256 lists
# digests, only an archive with one of them runs. When distribution-sha256 is set, the wrapper checks the build
# tool's distribution against it.
qev.mvnw {
    central-url = "https://central.repository.example"
    wrapper-distribution-sha256 = []
    distribution-sha256 = ""
}
)";

// Registered before main: a configuration added later (a test's) overrides these defaults.
const bool kRegistered = ::base::config::ReferenceConfig::add("qev-mvnw.conf", kReference);

// Picks the newest distribution by taking the first item of a list the service sorts by version,
// descending. Changing the sort field or the order would silently select another version.
void newestDistribution(ExecutionContext& context, const fs::path& target) {
    const auto artifacts = apiclient::restClient<apiclient::ArtifactClientFactory, ArtifactsApi>(context);
    ListArtifactsQueryParams query;
    query.groupId("com.ostrel.platform.schema.dependency")
        .artifactId("maven-wrapper-distribution")
        .sort("version")
        .order("DESC")
        .limit(INT_MAX);
    const auto answer = ArtifactsApi::listArtifacts.withQuery(artifacts, query);
    if (!answer || !answer->items || answer->items->empty()) {
        throw std::runtime_error("The artifact service holds no MVNW distribution");
    }
    const auto& newest = answer->items->front();
    // All three optional fields are dereferenced for the download below, so a record lacking one
    // is refused here.
    if (!newest.zri || !newest.artifactId || !newest.version) {
        throw std::runtime_error("The newest MVNW distribution of the artifact service has no resource name");
    }
    const auto downloads = apiclient::restClient<apiclient::ArtifactClientFactory, ArtifactsDownloadApi>(context);
    // The file name is put together from the record: artifact id "maven-wrapper-distribution" and
    // version "1.2.0" give "maven-wrapper-distribution-1.2.0.zip".
    ArtifactsDownloadApi::getArtifactFile.download(downloads, target, *newest.zri,
                                                   *newest.artifactId + "-" + *newest.version + ".zip");
}

// Streams the response body straight to disk through the sink, without holding the archive in
// memory. The target is created or emptied before the request, so a file can remain there after a
// failure.
void publicDownload(ExecutionContext& context, const std::string& url, const fs::path& target) {
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("Cannot write " + base::fs::utf8FromPath(target));
    base::http::Request request;
    request.url = url;
    request.sink = [&out](const char* data, std::size_t size) { out.write(data, static_cast<std::streamsize>(size)); };
    const auto response = context.getConnection()->execute(request);
    // Closing flushes the buffered bytes and records a failed flush in the stream state, which the
    // last check reads. The status is tested in between, so a service error is reported ahead of a
    // write error.
    out.close();
    if (response.status != 200) {
        throw std::runtime_error("Service returned error " + std::to_string(response.status) + " while requesting " +
                                 url);
    }
    if (!out) throw std::runtime_error("Cannot write " + base::fs::utf8FromPath(target));
}

// Falls back step by step: the portal of the run's partition, then that of "ostrel", then an empty
// string. A failure to determine the partition is swallowed and leads to the "ostrel" portal.
std::string portalUrl(ExecutionContext& context) {
    std::optional<std::string> partition;
    try {
        partition = context.getPartition();
    } catch (const std::exception&) {
        // no credentials: the portal of the default partition
    }
    return PortalUtils::getPortalUrl(partition.value_or("ostrel"))
        .value_or(PortalUtils::getPortalUrl("ostrel").value_or(""));
}

}  // namespace

// Loads the configuration anew on each call. Trailing slashes of the central url are cut, so one
// ending in "repo//" ends in "repo" afterwards. Configuration errors are rethrown as
// ConfigFileException with the same text.
mvnw::MvnwSettings mvnwSettings() {
    (void)kRegistered;
    try {
        const auto config = ::base::config::ConfigLoader::load();
        mvnw::MvnwSettings settings;
        settings.centralUrl = config.getString("qev.mvnw.central-url");
        while (!settings.centralUrl.empty() && settings.centralUrl.back() == '/') settings.centralUrl.pop_back();
        settings.wrapperDistributionSha256 = config.getStringList("qev.mvnw.wrapper-distribution-sha256");
        settings.distributionSha256 = config.getString("qev.mvnw.distribution-sha256");
        return settings;
    } catch (const ::base::config::ConfigException& e) {
        throw ConfigFileException(e.what());
    }
}

// The callbacks capture the context by reference, so the returned services must not be used after
// the context is gone.
mvnw::MvnwServices mvnwServices(ExecutionContext& context) {
    mvnw::MvnwServices services;
    services.homeFolder = context.environment().homeFolder();
    services.cacheFolder = MainHelper::findOstrelHomeFolder(context.environment()) / "qevcli";
    services.cliVersion = AppInfo::getVersionNumber();
    services.console = &context.console();
    // Read at once, unlike the callbacks below, so a broken configuration fails before any command
    // starts.
    services.settings = mvnwSettings();
    services.portalUrl = [&context] { return portalUrl(context); };
    services.downloadFromService = [&context](const fs::path& target) { newestDistribution(context, target); };
    services.downloadUrl = [&context](const std::string& url, const fs::path& target) {
        publicDownload(context, url, target);
    };
    // Credentials are looked up when this is called, so assembling the services does not require
    // them.
    services.credentialsString = [&context] { return context.getCredentials().toOstrelCredentialsString(); };
    services.atExit = [&context](std::function<void()> action) { context.addTeardownTask(std::move(action)); };
    return services;
}

int runMvnw(ExecutionContext& context, mvnw::MVNWCommand& command) {
    mvnw::MVNWContext mvnwContext(command, mvnwServices(context));
    return mvnwContext.executeCommand();
}

// Only file system errors and a nonzero exit status are given the caller's message. Other
// exceptions, such as the one for a missing distribution, pass through with their own text.
void runMvnwOrFail(ExecutionContext& context, mvnw::MVNWCommand& command, const std::string& failure) {
    int status = 0;
    try {
        status = runMvnw(context, command);
    } catch (const std::filesystem::filesystem_error&) {
        // Must be thrown inside the handler: that is what attaches the current file system error
        // as the nested cause.
        std::throw_with_nested(std::runtime_error(failure));
    }
    if (status != 0) throw std::runtime_error(failure);
}

}  // namespace ostrel::platform::cli::commands::schema
