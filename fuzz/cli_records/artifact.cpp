// Artifact and schema answers of the cli_records target (a part of its table, compiled on its own).
#include <span>

#include "CliRecordCheck.h"
#include "cli_records/parts.h"
#include "platform/cli/artifact/model/ArtifactRecords.h"
#include "platform/cli/artifact/model/SchemaProjectRecords.h"
#include "platform/cli/artifact/model/SchemaRecords.h"

namespace qev::fuzz {

using namespace ostrel::platform::cli;
// These entries follow the 20 project and 11 v3 entries in the joined table, so they take indices
// 31 to 41: a first byte of 31 or 84 (84 % 53) picks GetArtifactResponse. Adding or moving an
// entry changes which record existing inputs reach.
std::span<const RecordCheck> artifactRecordChecks() {
    static const RecordCheck checks[] = {
        &checkCliRecord<artifact::model::GetArtifactResponse>,
        &checkCliRecord<artifact::model::ListArtifactsResponse>,
        &checkCliRecord<artifact::model::GetRegistrationResponse>,
        &checkCliRecord<artifact::model::DeleteFileResponse>,
        &checkCliRecord<artifact::model::UpdatePermissionResponse>,
        &checkCliRecord<artifact::model::GetSchemaResponse>,
        &checkCliRecord<artifact::model::ListSchemasResponse>,
        &checkCliRecord<artifact::model::GetProjectSchemaResponse>,
        &checkCliRecord<artifact::model::LinkSchemaToProjectResponse>,
        &checkCliRecord<artifact::model::MakeSchemaLinkableResponse>,
        &checkCliRecord<artifact::model::RemoveLinkabilityResponse>,
    };
    // The span owns nothing; it stays valid after the return because the array is static.
    return checks;
}

}  // namespace qev::fuzz
