// Answers of the realm, project, group and grant services read into their records: reading fails only with the
// record mapper's failure; a record that was read gives its text form and hash code, and its JSON reads back into a
// record whose JSON is the same from then on.
#include <string>

#include "CliRecordCheck.h"
#include "platform/cli/aaa/group/management/model/GrantRecords.h"
#include "platform/cli/aaa/group/management/model/GroupRecords.h"
#include "platform/cli/aaa/project/management/model/AccessFilterRecords.h"
#include "platform/cli/aaa/project/management/model/AttachedPolicyRecords.h"
#include "platform/cli/aaa/project/management/model/CrossRealmTrustRecords.h"
#include "platform/cli/aaa/project/management/model/GroupRecords.h"
#include "platform/cli/aaa/project/management/model/LinkableResourceRecords.h"
#include "platform/cli/aaa/project/management/model/PermissionPageRecords.h"
#include "platform/cli/aaa/project/management/model/RealmRecords.h"

using namespace ostrel::platform::cli;
namespace group = aaa::group::management::model;
namespace project = aaa::project::management::model;

namespace {

template <class T>
void check(std::string_view answer) {
    qev::fuzz::checkCliRecord<T>(answer);
}

using Check = void (*)(std::string_view);
const Check checks[] = {
    &check<group::EntityGrantsList>,
    &check<group::EntityGrants>,
    &check<group::GroupMemberPageWToken>,
    &check<group::RoleEntityPageWToken>,
    &check<group::GroupPageWToken>,
    &check<group::PermissionPageWToken>,
    &check<project::AccessFilterPageWithToken>,
    &check<project::AttachedResourcePlanPageWithToken>,
    &check<project::AttachedUnscopedPlanPageWithToken>,
    &check<project::CrossRealmTrustListWithPageToken>,
    &check<project::EntityGrantsCrossRealm>,
    &check<project::GroupMemberPageWToken>,
    &check<project::InvitePageWToken>,
    &check<project::PermissionPageWithTokenNoTotal>,
    &check<project::LinkableResourceList>,
    &check<project::RealmAuthInviteResponse>,
    &check<project::RealmLimitPageWithToken>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qev::fuzz::InputReader input(qev::fuzz::asText(data, size));
    const std::uint8_t choice = input.byte();
    checks[choice % std::size(checks)](input.rest());
    return 0;
}
