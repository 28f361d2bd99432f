#include "platform/cli/commands/version/Publish.h"

#include <fstream>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/fs/TempFiles.h"
#include "base/fs/Utf8Path.h"
#include "base/json/DateTimeText.h"
#include "base/runtime/HeldInitialisers.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/CliServiceException.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/artifact/VersionHelper.h"
#include "platform/cli/artifact/api/ArtifactsApi.h"
#include "platform/cli/credentials/Credentials.h"

namespace ostrel::platform::cli::commands::version {

using artifact::VersionHelper;

namespace fs = std::filesystem;

void Publish::declareOptions(CommandOptions& options) {
    options.mainParameter(params_).arity(3).required().description("<group ID> <artifact ID> <version>");
    options.option("--file", artifactPath_).required().description("Path to an artifact");
}

std::string Publish::zriPrefix(const apiclient::RestClient& client, const std::string& userId) const {
    artifact::model::RegisterArtifactRequest request;
    request.userId = userId;
    const auto response = artifact::api::ArtifactsApi::registerArtifact(client, params_[0], params_[1], request);
    if (!response || !response->zriPrefix) throw std::runtime_error("The artifact service gave no resource name");
    return *response->zriPrefix;
}

PublishedArtifacts Publish::executeRecord(ExecutionContext& context) {
    const auto client = apiclient::restClient<apiclient::ArtifactClientFactory, artifact::api::ArtifactsApi>(context);
    const auto download =
        apiclient::restClient<apiclient::ArtifactClientFactory, artifact::api::ArtifactsDownloadApi>(context);
    const std::string userId = context.getCredentials().userId.value_or("");
    const fs::path file(base::fs::pathFromUtf8(artifactPath_));
    std::string sha256;
    PublishedArtifacts published;
    try {
        sha256 = VersionHelper::sha256Of(file);
    } catch (const std::exception&) {
        std::throw_with_nested(std::runtime_error("Cannot publish an artifact"));
    }
    registerAndPut(file, client, userId, published.artifacts);
    registerAndPutDescriptor(context, client, download, userId, sha256);
    return published;
}

void Publish::registerAndPut(const fs::path& path, const apiclient::RestClient& client, const std::string& userId,
                             std::vector<PublishedArtifact>& list) {
    try {
        const std::string zri = zriPrefix(client, userId) + ":" + params_[2];
        const std::string name = base::fs::utf8FromPath(path.filename());
        artifact::api::ArtifactsApi::putArtifactFile(client, zri, name, path);
        list.push_back({name, zri});
    } catch (const std::exception&) {
        std::throw_with_nested(std::runtime_error("Cannot publish an artifact"));
    }
}

void Publish::registerAndPutDescriptor(ExecutionContext& context, const apiclient::RestClient& client,
                                       const apiclient::RestClient& download, const std::string& userId,
                                       const std::string& sha256) {
    const std::string metadataZri = zriPrefix(client, userId) + ":" + VersionHelper::METADATA_VERSION;
    std::vector<ListedVersion> earlier;
    std::optional<std::string> existing;
    try {
        existing = VersionHelper::downloadMetadata(download, metadataZri);
    } catch (const apiclient::CliServiceException& e) {
        if (e.status() != 404) throw;  // the first publish of an artifact has no document yet
    }
    if (existing) {
        VersionHelper helper;
        const auto document = helper.getMavenMetadataDocument(*existing);
        for (const auto& text : VersionHelper::listedVersions(*document)) {
            earlier.push_back({text, VersionHelper::publishedDigest(*document, text)});
        }
    }
    fs::path file;
    try {
        const std::string text = buildArtifactMetadataText(params_[0], params_[1], {params_[2], sha256},
                                                           std::move(earlier), context.clock().wallNow());
        file = base::fs::createPrivateTempFile("artifact-metadata", ".xml");
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) throw std::runtime_error("write failed");
    } catch (const std::exception&) {
        if (!file.empty()) fs::remove(file);
        throw std::runtime_error("Cannot create artifact metadata file");
    }
    try {
        artifact::api::ArtifactsApi::putArtifactFile(client, metadataZri, VersionHelper::METADATA_FILE, file);
    } catch (...) {
        std::error_code ignored;
        fs::remove(file, ignored);
        throw;
    }
    std::error_code ignored;
    fs::remove(file, ignored);
}

std::string Publish::buildArtifactMetadataText(const std::string& groupId, const std::string& artifactId,
                                               const ListedVersion& version, std::vector<ListedVersion> earlier,
                                               std::chrono::system_clock::time_point now) {
    std::erase_if(earlier, [&](const ListedVersion& listed) { return listed.version == version.version; });
    earlier.push_back(version);
    // pugixml's static initialisers run on its first use (base/runtime/HeldInitialisers.h).
    base::runtime::runHeldInitialisers();
    pugi::xml_document document;
    auto declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "no";
    auto metadata = document.append_child("metadata");
    metadata.append_child("groupId").text() = groupId.c_str();
    metadata.append_child("artifactId").text() = artifactId.c_str();
    auto versioning = metadata.append_child("versioning");
    versioning.append_child("release").text() = version.version.c_str();
    auto versions = versioning.append_child("versions");
    for (const auto& listed : earlier) {
        auto node = versions.append_child("version");
        if (listed.sha256) node.append_attribute(VersionHelper::DIGEST_ATTRIBUTE) = listed.sha256->c_str();
        node.text() = listed.version.c_str();
    }
    versioning.append_child("lastUpdated").text() = base::json::formatInstant(now).c_str();
    std::ostringstream out;
    document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

std::string Publish::formatRecord(const PublishedArtifacts& published, const ConsoleFormatHelper& format) {
    std::string out;
    for (const auto& artifact : published.artifacts) {
        if (!out.empty()) out += base::LINE_SEPARATOR;
        out += "Artifact " + format.formatZri(artifact.zri) + " was successfully published";
    }
    return out;
}

std::string Publish::formatRecordAsQuiet(const PublishedArtifacts& published) {
    std::string out;
    for (const auto& artifact : published.artifacts) {
        out += artifact.artifact + " " + artifact.zri + base::LINE_SEPARATOR;
    }
    return out;
}

}  // namespace ostrel::platform::cli::commands::version
