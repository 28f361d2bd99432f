#include "platform/cli/production/LocalInspectorDownloader.h"

#include <pugixml.hpp>

#include "base/fs/Utf8Path.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/MainHelper.h"
#include "platform/cli/apiclient/CliServiceException.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/artifact/VersionHelper.h"
#include "platform/cli/artifact/api/ArtifactsApi.h"
#include "platform/cli/credentials/Credentials.h"
#include "platform/cli/util/HomeFolderCheck.h"
#include "platform/cli/util/UUIDUtil.h"
#include "platform/data/local/common/server/ServerBase.h"

namespace ostrel::platform::cli {

namespace fs = std::filesystem;

namespace {

const char* const kDownloadFailed =
    "Local inspector download has failed. An error occurred while downloading the inspector file";

using artifact::VersionHelper;

void removeQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
    fs::remove(base::fs::pathFromUtf8(base::fs::utf8FromPath(path) + ".part"), ignored);
}

}  // namespace

const std::string& LocalInspectorDownloader::ARTIFACT_VERSION() {
    static const std::string version = data::local::common::server::VersionInfo::version();
    return version;
}

const std::string& LocalInspectorDownloader::JAR() {
    static const std::string name = std::string(ARTIFACT_ID) + "-" + ARTIFACT_VERSION() + ".jar";
    return name;
}

fs::path LocalInspectorDownloader::inspectorFolder(ExecutionContext& context) {
    return MainHelper::findOstrelHomeFolder(context.environment()) / "qevcli" / "inspector";
}

fs::path LocalInspectorDownloader::installLocalInspector(ExecutionContext& context) {
    try {
        return getOrLoadFile(getOrCreateFileDirectory(context, JAR()), context, runningOsName());
    } catch (const LocalInspectorNotAvailableInEnvironment&) {
        throw;
    } catch (const std::exception&) {
        std::throw_with_nested(std::runtime_error("Cannot install local inspector"));
    }
}

fs::path LocalInspectorDownloader::getOrCreateFileDirectory(ExecutionContext& context, const std::string& name) {
    const fs::path folder = inspectorFolder(context);
    try {
        if (!fs::exists(folder)) fs::create_directories(folder);
    } catch (const std::exception&) {
        std::throw_with_nested(std::runtime_error("Cannot create directory to download local data inspector"));
    }
    return folder / base::fs::pathFromUtf8(name);
}

fs::path LocalInspectorDownloader::getOrLoadFile(const fs::path& file, ExecutionContext& context,
                                                 const std::string& osName) {
    if (fs::exists(fs::symlink_status(file))) return file;
    const auto environment = context.getCredentials().environment;
    if (environment == credentials::Environment::PRODUCTION_CN || environment == credentials::Environment::STAGING_CN) {
        throw LocalInspectorNotAvailableInEnvironment("The local inspect commands are not available in the \"" +
                                                      credentials::getPartition(*environment) + "\" environment");
    }
    const fs::path folder = file.parent_path();
    // The "qevcli" folder.
    requireWritableOnWindows(folder.parent_path(), osName, context.console(), "Inspector download has failed");
    if (fs::exists(folder)) {
        cleanFolder(folder);
    } else {
        fs::create_directory(folder);
    }
    context.console().printDefault(
        "Downloading local data inspector. This operation might take some minutes, but it is only needed once per CLI "
        "version");
    // Beside the package, so that the final rename stays inside one file system.
    const fs::path partial = folder / base::fs::pathFromUtf8(base::fs::utf8FromPath(file.filename()) + "." +
                                                             UUIDUtil::randomUUID() + ".download");
    try {
        loadFromArtifactService(partial, context);
        fs::rename(partial, file);
    } catch (...) {
        removeQuietly(partial);
        throw;
    }
    return file;
}

void LocalInspectorDownloader::cleanFolder(const fs::path& folder) {
    if (!fs::exists(folder)) return;
    try {
        for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
    } catch (const std::exception&) {
        std::throw_with_nested(std::runtime_error("Cannot clean old inspector files"));
    }
}

void LocalInspectorDownloader::loadFromArtifactService(const fs::path& partial, ExecutionContext& context) {
    const std::optional<std::string> before = context.getScope();
    struct Restore {
        ExecutionContext& context;
        std::optional<std::string> scope;
        ~Restore() { context.switchScope(scope); }
    } restore{context, before};
    context.switchScope("null");  // no scope: the token is asked for without one
    const auto client =
        apiclient::restClient<apiclient::ArtifactClientFactory, artifact::api::ArtifactsDownloadApi>(context);
    std::string partition = context.getPartition();
    if (context.getCredentials().environment == credentials::Environment::STAGING) partition = "ostrel";
    download(partial, client, partition, JAR());
}

void LocalInspectorDownloader::download(const fs::path& partial, const apiclient::RestClient& client,
                                        const std::string& partition, const std::string& fileName) {
    const std::string metadataZri =
        VersionHelper::artifactZri(partition, GROUP_ID, ARTIFACT_ID, VersionHelper::METADATA_VERSION);
    VersionHelper helper;
    const auto document = helper.getMavenMetadataDocument(VersionHelper::downloadMetadata(client, metadataZri));
    const auto digest = VersionHelper::publishedDigest(*document, ARTIFACT_VERSION());
    if (!digest) {
        throw std::runtime_error(
            "Local inspector download has failed. The artifact metadata publishes no SHA-256 "
            "digest of " +
            fileName);
    }
    const std::string zri = VersionHelper::artifactZri(partition, GROUP_ID, ARTIFACT_ID, ARTIFACT_VERSION());
    try {
        VersionHelper::checkContentLength(
            artifact::api::ArtifactsDownloadApi::getArtifactFile.download(client, partial, zri, fileName));
    } catch (const apiclient::CliServiceException&) {
        throw;
    } catch (const std::exception&) {
        std::throw_with_nested(std::runtime_error(kDownloadFailed));
    }
    if (VersionHelper::sha256Of(partial) != *digest) {
        throw std::runtime_error("Local inspector download has failed. The downloaded file " + fileName +
                                 " does not match the SHA-256 digest of the artifact metadata");
    }
}

}  // namespace ostrel::platform::cli
