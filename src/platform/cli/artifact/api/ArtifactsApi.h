#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "platform/cli/apiclient/RestClient.h"
#include "platform/cli/artifact/model/ArtifactRecords.h"

namespace ostrel::platform::cli::artifact::api {

// Registration and upload of artifacts.
class ArtifactsApi {
public:
    static inline const apiclient::Operation<model::RegisterArtifactResponse> registerArtifactOp{
        {"ArtifactsApi",
         "registerArtifact",
         {"String", "String", "RegisterArtifactRequest"},
         "PUT",
         "/artifact/register/{groupId}/{artifactId}",
         {{"Content-Type", "application/json"}, {"Accept", "application/json"}}}};
    static inline const apiclient::Operation<void> putArtifactFileOp{
        {"ArtifactsApi",
         "putArtifactFile",
         {"String", "String", "File"},
         "PUT",
         "/artifact/{artifactZri}/{fileName}",
         {{"Content-Type", "application/octet-stream"}, {"Accept", "application/json"}}}};

    explicit ArtifactsApi(apiclient::RestClient client) : client_(std::move(client)) {}

    std::optional<model::RegisterArtifactResponse> registerArtifact(
        const std::string& groupId, const std::string& artifactId,
        const model::RegisterArtifactRequest& request) const {
        return client_.call(
            registerArtifactOp,
            apiclient::RestArgs().path("groupId", groupId).path("artifactId", artifactId).json(request));
    }
    // The file's bytes are streamed from disk.
    void putArtifactFile(const std::string& artifactZri, const std::string& fileName,
                         const std::filesystem::path& file) const {
        client_.call(putArtifactFileOp,
                     apiclient::RestArgs().path("artifactZri", artifactZri).path("fileName", fileName).file(file));
    }

private:
    apiclient::RestClient client_;
};

// Downloads of artifact files.
class ArtifactsDownloadApi {
public:
    static inline const apiclient::Operation<apiclient::InputStreamHolder> getArtifactFileOp{
        {"ArtifactsDownloadApi",
         "getArtifactFile",
         {"String", "String"},
         "GET",
         "/artifact/{artifactZri}/{fileName}",
         {{"Content-Type", "application/octet-stream"},
          {"Accept", "application/octet-stream, application/json"},
          {"Accept-Encoding", "gzip"}}}};

    explicit ArtifactsDownloadApi(apiclient::RestClient client) : client_(std::move(client)) {}

    // Streams the file to `target` (through "<target>.part", renamed when complete).
    apiclient::InputStreamHolder getArtifactFile(const std::string& artifactZri, const std::string& fileName,
                                                 const std::filesystem::path& target) const {
        return client_.download(getArtifactFileOp,
                                apiclient::RestArgs().path("artifactZri", artifactZri).path("fileName", fileName),
                                target);
    }

private:
    apiclient::RestClient client_;
};

}  // namespace ostrel::platform::cli::artifact::api
