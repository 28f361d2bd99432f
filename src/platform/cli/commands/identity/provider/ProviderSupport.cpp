#include "platform/cli/commands/identity/provider/ProviderSupport.h"

#include <set>

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/selfservice/Realm.h"
#include "platform/cli/util/OstrelAccountUtil.h"
#include "platform/cli/util/UUIDUtil.h"
#include "platform/cli/validators/ZriResourceValidator.h"
#include "zri/ZRI.h"
#include "zri/ZriUtil.h"

namespace ostrel::platform::cli::commands::identity::provider {

std::string realmZri(ExecutionContext& context) {
    const std::string partition = context.getPartition();
    const std::string realm = aaa::selfservice::realmOf(context);
    return zri::ZriUtil::buildZRI(zri::PrincipalEnum::REALM, partition, realm, realm).toString();
}

void checkProviderZri(const std::string& text) {
    const std::set<zri::PrincipalEnum> allowed{zri::PrincipalEnum::PROVIDER};
    ZriResourceValidator::validateZriResource(zri::ZRI::fromString(text), allowed);
}

aaa::authentication::api::CallIds newCallIds() {
    return {UUIDUtil::randomUUID(), OstrelAccountUtil::getRequestId()};
}

}  // namespace ostrel::platform::cli::commands::identity::provider
