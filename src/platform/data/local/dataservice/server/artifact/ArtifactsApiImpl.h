#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/data/local/common/server/utils/Dispatch.h"
#include "platform/data/local/dataservice/server/ApiAccess.h"
#include "platform/data/local/dataservice/server/artifact/ArtifactLocation.h"
#include "platform/data/local/dataservice/server/artifact/ArtifactsApi.h"
#include "platform/data/local/dataservice/server/artifact/FolderOperations.h"
#include "platform/data/local/dataservice/server/artifact/LocalFolders.h"
#include "platform/data/local/dataservice/server/artifact/MissingFeatures.h"

namespace ostrel::platform::data::local::dataservice::server::artifact {

// The artifact API over the local artifact folders: a file is looked for in the folders first, for every name; a
// name of the partition "local" is served from them alone, any other one that no folder holds is forwarded through
// `dispatch` (refused when forwarding is off).
class ArtifactsApiImpl final : public ArtifactsApi, private MissingFeatures, private FolderOperations {
public:
    using FolderOperations::FolderOperations;

    void deleteArtifactUsingDELETE(const std::string& artifactZri) override;
    void deleteFileUsingDELETE(const std::string& artifactZri, const std::string& fileName) override;
    std::string getArtifactFileUsingGET(Exchange& exchange, const std::string& artifactZri,
                                        const std::string& fileName) override;
    void getArtifactUsingGET(const std::string& artifactZri) override;
    void putArtifactFileUsingPUT(const std::string& artifactZri, const std::string& fileName,
                                 const std::string& content) override;
    void registerArtifactUsingPUT(const std::string& groupId, const std::string& artifactId,
                                  const RegisterArtifactRequest& request) override;

    // The content of the file of that name in the first folder that has something at its location; nothing when
    // none has. The resource must be group:artifact:version ("Invalid artifact name: " + resource otherwise).
    std::optional<std::string> localFile(const zri::ZRI& name, const std::string& fileName);

    // The last `count` segments of a request path as they were sent (still percent-encoded).
    static std::string rawTail(const std::string& path, std::size_t count);
};

}  // namespace ostrel::platform::data::local::dataservice::server::artifact
