// Identity and access, sharing, ingestion and notification answers of the cli_records target (a part of its table, compiled on its own).
#include <span>

#include "CliRecordCheck.h"
#include "cli_records/parts.h"
#include "platform/cli/aaa/project/management/model/ClientRealmMemberRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectMemberRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectPolicyRecords.h"
#include "platform/cli/aaa/project/management/model/ProjectRecords.h"
#include "platform/cli/aaa/project/management/model/RealmMemberRecords.h"
#include "platform/cli/aaa/project/management/model/ResourceRecords.h"
#include "platform/cli/aaa/project/management/model/RoleRecords.h"
#include "platform/cli/ingestion/model/ResponseOkTraceId.h"
#include "platform/cli/notification/model/NotificationRecords.h"
#include "platform/cli/share/model/ShareRecords.h"

namespace qev::fuzz {

using namespace ostrel::platform::cli;
namespace management = aaa::project::management::model;
namespace project = aaa::project::management::model;

// This part is joined first, so its entries keep their own positions, 0 to 19, in the whole table:
// a first byte of 0 or 53 picks ProjectPolicyListResponse. A new entry here moves the three parts
// behind it and changes the modulus, so stored inputs then reach other records.
std::span<const RecordCheck> projectRecordChecks() {
    // The prefixes management and project are aliases of one namespace, so moving a type from one
    // to the other changes nothing. management::app is a namespace inside it, which makes its
    // RealmMemberPageWToken a different type from the one listed earlier; both need their entry.
    static const RecordCheck checks[] = {
        &checkCliRecord<management::ProjectPolicyListResponse>,
        &checkCliRecord<management::PermissionWithSubresourcesPageWithToken>,
        &checkCliRecord<management::ProjectListWithPageToken>,
        &checkCliRecord<management::ProjectSettings>,
        &checkCliRecord<management::RealmMemberPageWToken>,
        &checkCliRecord<management::ResourceInProjectListWithPageToken>,
        &checkCliRecord<management::ResourceListDetailedWithPageToken>,
        &checkCliRecord<management::ResourceRelationResponseList>,
        &checkCliRecord<management::ResourceTypesWithPageToken>,
        &checkCliRecord<management::RolePageWToken>,
        &checkCliRecord<management::RolePageWithToken>,
        &checkCliRecord<management::app::RealmMemberPageWToken>,
        &checkCliRecord<project::ProjectMemberListWithPageToken>,
        &checkCliRecord<project::RoleEntityPageWToken>,
        &checkCliRecord<project::ResourceProjectListWithPageToken>,
        &checkCliRecord<share::model::AuthorizationResponse>,
        &checkCliRecord<share::model::GroupPermissions>,
        &checkCliRecord<share::model::AppAuthorizationResponse>,
        &checkCliRecord<ingestion::model::ResponseOkTraceId>,
        &checkCliRecord<notification::model::SubscribeRequest>,
    };
    // The conversion to a span takes the length from the array, so no count has to be kept in step
    // with the list.
    return checks;
}

}  // namespace qev::fuzz
