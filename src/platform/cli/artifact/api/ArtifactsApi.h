#pragma once

#include "platform/cli/apiclient/RestInterface.h"
#include "platform/cli/artifact/model/ArtifactRecords.h"

namespace ostrel::platform::cli::artifact::api {

// Registration and upload of artifacts.
struct ArtifactsApi : apiclient::RestInterface {
    static inline const Declare declare{"ArtifactsApi", SEND_JSON};

    static inline const auto registerArtifact = declare.put<model::RegisterArtifactResponse>(
        "registerArtifact", "/artifact/register/{groupId}/{artifactId}", path("groupId"), path("artifactId"),
        body<model::RegisterArtifactRequest>("RegisterArtifactRequest"));
    // The file's bytes are streamed from disk.
    static inline const auto putArtifactFile =
        declare.with({{"Content-Type", "application/octet-stream"}, {"Accept", "application/json"}})
            .put("putArtifactFile", "/artifact/{artifactZri}/{fileName}", path("artifactZri"), path("fileName"),
                 file());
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
