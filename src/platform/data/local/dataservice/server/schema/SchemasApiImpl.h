#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/data/local/common/server/utils/Dispatch.h"
#include "platform/data/local/dataservice/server/ApiAccess.h"
#include "platform/data/local/dataservice/server/artifact/ArtifactLocation.h"
#include "platform/data/local/dataservice/server/artifact/FolderOperations.h"
#include "platform/data/local/dataservice/server/artifact/LocalFolders.h"
#include "platform/data/local/dataservice/server/artifact/MissingFeatures.h"
#include "platform/data/local/dataservice/server/schema/SchemasApi.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::local::dataservice::server::schema {

// The schema API over the local artifact folders: a schema is described from its bundle file
// ("<artifact id>_ds-<version>.zip" of the artifact "<artifact id>_ds") when one folder holds it, for every name;
// a name of the partition "local" is described from the folders alone, any other one without a bundle there is
// forwarded through `dispatch` (refused when forwarding is off).
class SchemasApiImpl final : public SchemasApi, private artifact::MissingFeatures, private artifact::FolderOperations {
public:
    using FolderOperations::FolderOperations;

    void deleteSchemaUsingDELETE(const std::string& schemaZri) override;
    void getDocumentUsingGET(const std::string& schemaZri, const std::string& file) override;
    GetSchemaResponse getSchemaUsingGET(Exchange& exchange, const std::string& schemaZri) override;
    void listUsingGET(const std::optional<std::string>& sort, const std::optional<std::string>& order,
                      const std::optional<std::string>& from, std::optional<std::int32_t> limit) override;
    void updateSchemaPermissionUsingPOST(const std::string& schemaZri, const UpdatePermissionRequest& request) override;

    // The description of the schema from the first folder that has something at its bundle's location; nothing
    // when none has. The resource must be group:artifact:version ("Invalid schema name: " + resource otherwise).
    std::optional<GetSchemaResponse> localSchemaArtifacts(const zri::ZRI& name);

    // The bundle's artifact and file name of a schema: "<artifact id>_ds" and "<artifact id>_ds-<version>.zip".
    static artifact::ArtifactCoordinates bundleArtifact(const artifact::ArtifactCoordinates& schema);
    static std::string bundleFileName(const artifact::ArtifactCoordinates& schema);
    // The "ds" variant's URL: "/artifact/zri:local:artifact:::<group>:<artifact>_ds:<version>/<file name>".
    static std::string bundleUrl(const artifact::ArtifactCoordinates& schema);
    // "yyyy-MM-ddTHH:mm:ssZ" in UTC, the fraction of a second dropped.
    static std::string utcText(std::chrono::system_clock::time_point instant);
};

}  // namespace ostrel::platform::data::local::dataservice::server::schema
