// Answers of the platform's REST services read into the command line's records: reading fails only with the record
// mapper's failure; a record that was read gives its text form and hash code, and its JSON reads back into a record
// whose JSON is the same from then on.
#include <string>

#include "CliRecordCheck.h"
#include "platform/cli/aaa/project/management/model/ClientRealmMemberRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectMemberRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectPolicyRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectRecords.h"
#include "platform/cli/aaa/project/management/model/RealmMemberRecords.h"
#include "platform/cli/aaa/project/management/model/ResourceRecords.h"
#include "platform/cli/aaa/project/management/model/RoleRecords.h"
#include "platform/cli/artifact/model/ArtifactRecords.h"
#include "platform/cli/artifact/model/SchemaProjectRecords.h"
#include "platform/cli/artifact/model/SchemaRecords.h"
#include "platform/cli/ingestion/model/ResponseOkTraceId.h"
#include "platform/cli/notification/model/NotificationRecords.h"
#include "platform/cli/pipeline/v3/model/PipelineRecords.h"
#include "platform/cli/pipeline/v3/model/TemplateRecords.h"
#include "platform/cli/pipeline/model/PipelineRecords.h"
#include "platform/cli/pipeline/model/PipelineVersion.h"
#include "platform/cli/pipeline/model/RuntimeRecords.h"
#include "platform/cli/pipeline_migration/model/MigrationRecords.h"
#include "platform/cli/share/model/ShareRecords.h"

using namespace ostrel::platform::cli;
namespace management = aaa::project::management::model;
namespace project = aaa::project::management::model;

namespace {

template <class T>
void check(std::string_view answer) {
    qev::fuzz::checkCliRecord<T>(answer);
}

using Check = void (*)(std::string_view);
const Check checks[] = {
    &check<management::ProjectPolicyListResponse>,
    &check<management::PermissionWithSubresourcesPageWithToken>,
    &check<management::ProjectListWithPageToken>,
    &check<management::ProjectSettings>,
    &check<management::RealmMemberPageWToken>,
    &check<management::ResourceInProjectListWithPageToken>,
    &check<management::ResourceListDetailedWithPageToken>,
    &check<management::ResourceRelationResponseList>,
    &check<management::ResourceTypesWithPageToken>,
    &check<management::RolePageWToken>,
    &check<management::RolePageWithToken>,
    &check<management::app::RealmMemberPageWToken>,
    &check<project::ProjectMemberListWithPageToken>,
    &check<project::RoleEntityPageWToken>,
    &check<project::ResourceProjectListWithPageToken>,
    &check<share::model::AuthorizationResponse>,
    &check<share::model::GroupPermissions>,
    &check<share::model::AppAuthorizationResponse>,
    &check<ingestion::model::ResponseOkTraceId>,
    &check<notification::model::SubscribeRequest>,
    &check<pipeline::v3::model::PipelineVersionsList>,
    &check<pipeline::v3::model::PipelinesList>,
    &check<pipeline::v3::model::PipelineOperationsList>,
    &check<pipeline::v3::model::JobsList>,
    &check<pipeline::v3::model::PipelineTemplatesList>,
    &check<pipeline::v3::model::PipelineTemplateVersionsList>,
    &check<pipeline::v3::model::SnapshotList>,
    &check<pipeline::v3::model::RuntimeEnvironmentList>,
    &check<pipeline::v3::model::ResourceProfileList>,
    &check<pipeline::v3::model::LoggingConfiguration>,
    &check<pipeline::v3::model::SchedulerConfiguration>,
    &check<artifact::model::GetArtifactResponse>,
    &check<artifact::model::ListArtifactsResponse>,
    &check<artifact::model::GetRegistrationResponse>,
    &check<artifact::model::DeleteFileResponse>,
    &check<artifact::model::UpdatePermissionResponse>,
    &check<artifact::model::GetSchemaResponse>,
    &check<artifact::model::ListSchemasResponse>,
    &check<artifact::model::GetProjectSchemaResponse>,
    &check<artifact::model::LinkSchemaToProjectResponse>,
    &check<artifact::model::MakeSchemaLinkableResponse>,
    &check<artifact::model::RemoveLinkabilityResponse>,
    &check<pipeline::model::Pipeline>,
    &check<pipeline::model::PipelineTemplate>,
    &check<pipeline::model::ModelPackage>,
    &check<pipeline::model::ZriResponse>,
    &check<pipeline::model::PipelineVersion>,
    &check<pipeline::model::LoggingConfiguration>,
    &check<pipeline::model::RuntimeEnvironments>,
    &check<pipeline::model::ResourceProfiles>,
    &check<pipeline::model::Snapshot>,
    &check<pipeline_migration::model::MigrationDetails>,
    &check<pipeline_migration::model::MigrationReportResponse>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const std::uint8_t choice = input.byte();
    checks[choice % std::size(checks)](input.rest());
    return 0;
}
