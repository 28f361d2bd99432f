#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/cli/apiclient/RestInterface.h"
#include "platform/cli/artifact/model/ArtifactRecords.h"
#include "platform/cli/artifact/model/PermissionRecords.h"

namespace ostrel::platform::cli::artifact::api {

// The artifact service: artifacts are listed, read, registered, uploaded and downloaded file by file, deleted, and
// their permissions changed. Resource names travel as one path segment (":" as %3A, "/" as %2F).
struct ArtifactsApi : apiclient::RestInterface {
    static inline const Declare declare{"ArtifactsApi", ACCEPT_JSON};
    static inline const Declare declareJson = declare.with(SEND_JSON);
    static inline const Declare declareBytes =
        declare.with({{"Content-Type", "application/octet-stream"}, {"Accept", "application/json"}});

    // Also with a query map (`listArtifacts.withQuery(client, query)`), whose entries alone make the query.
    static inline const auto listArtifacts = declare.get<model::ListArtifactsResponse>(
        "listArtifacts", "/artifact", text("access"), text("sort"), text("order"), text("from"), text("groupId"),
        text("artifactId"), longNumber("offset"), number("limit"));
    static inline const auto getArtifact =
        declare.get<model::GetArtifactResponse>("getArtifact", "/artifact/{artifactZri}", path("artifactZri"));
    // An absent force sends no query.
    static inline const auto deleteArtifact = declare.del<model::DeleteArtifactAnswer>(
        "deleteArtifact", "/artifact/{artifactZri}", path("artifactZri"), flag("force"));
    static inline const auto getArtifactFile = declare.get<apiclient::InputStreamHolder>(
        "getArtifactFile", "/artifact/{artifactZri}/{fileName}", path("artifactZri"), path("fileName"));
    // The file's bytes are streamed from disk.
    static inline const auto putArtifactFile =
        declareBytes.put("putArtifactFile", "/artifact/{artifactZri}/{fileName}", path("artifactZri"),
                         path("fileName"), file());
    static inline const auto deleteArtifactFile = declare.del<model::DeleteFileResponse>(
        "deleteArtifactFile", "/artifact/{artifactZri}/{fileName}", path("artifactZri"), path("fileName"));
    static inline const auto getArtifactFileFromArchive = declare.get<apiclient::InputStreamHolder>(
        "getArtifactFileFromArchive", "/artifact/{artifactZri}/{archiveFile}/files/{fileInArchive}",
        path("artifactZri"), path("archiveFile"), path("fileInArchive"));
    static inline const auto getArtifactRegistration = declare.get<model::GetRegistrationResponse>(
        "getArtifactRegistration", "/artifact/register/{groupId}/{artifactId}", path("groupId"), path("artifactId"));
    static inline const auto registerArtifact = declareJson.put<model::RegisterArtifactResponse>(
        "registerArtifact", "/artifact/register/{groupId}/{artifactId}", path("groupId"), path("artifactId"),
        body<model::RegisterArtifactRequest>("RegisterArtifactRequest"));
    static inline const auto updateArtifactPermission = declareJson.post<model::UpdatePermissionResponse>(
        "updateArtifactPermission", "/artifact/{artifactZri}/permission", path("artifactZri"),
        body<model::UpdatePermissionRequest>("UpdatePermissionRequest"));
};

// The query of an artifact listing: keys and values percent-encoded as they are set.
class ListArtifactsQueryParams : public std::map<std::string, std::string> {
public:
    ListArtifactsQueryParams& sort(const std::optional<std::string>& value) { return put("sort", value); }
    ListArtifactsQueryParams& order(const std::optional<std::string>& value) { return put("order", value); }
    ListArtifactsQueryParams& groupId(const std::optional<std::string>& value) { return put("groupId", value); }
    ListArtifactsQueryParams& artifactId(const std::optional<std::string>& value) { return put("artifactId", value); }
    ListArtifactsQueryParams& limit(std::int32_t value) { return put("limit", std::to_string(value)); }

private:
    ListArtifactsQueryParams& put(const std::string& key, const std::optional<std::string>& value);
};

// Downloads of artifact files: the file is streamed to a target through "<target>.part", renamed when complete
// (`client.download(getArtifactFile, getArtifactFile.args(zri, name), target)`).
struct ArtifactsDownloadApi : apiclient::RestInterface {
    static inline const Declare declare{"ArtifactsDownloadApi",
                                        {{"Content-Type", "application/octet-stream"},
                                         {"Accept", "application/octet-stream, application/json"},
                                         {"Accept-Encoding", "gzip"}}};

    static inline const auto getArtifactFile = declare.get<apiclient::InputStreamHolder>(
        "getArtifactFile", "/artifact/{artifactZri}/{fileName}", path("artifactZri"), path("fileName"));
};

}  // namespace ostrel::platform::cli::artifact::api
