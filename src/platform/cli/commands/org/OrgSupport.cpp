#include "platform/cli/commands/org/OrgSupport.h"

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/selfservice/Realm.h"
#include "zri/ZriUtil.h"

namespace ostrel::platform::cli::commands::org {

std::string realmZri(ExecutionContext& context) {
    const std::string realm = aaa::selfservice::realmOf(context);
    return zri::ZriUtil::buildZRI(zri::PrincipalEnum::REALM, context.getPartition(), realm, realm).toString();
}

std::string personName(const std::optional<std::string>& first, const std::optional<std::string>& last) {
    return first.value_or("null") + " " + last.value_or("null");
}

}  // namespace ostrel::platform::cli::commands::org
