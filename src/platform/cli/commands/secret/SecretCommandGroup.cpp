#include "platform/cli/commands/secret/SecretCommandGroup.h"

#include "platform/cli/commands/secret/Create.h"
#include "platform/cli/commands/secret/List.h"
#include "platform/cli/commands/secret/SecretChange.h"
#include "platform/cli/commands/secret/Update.h"

namespace ostrel::platform::cli::commands::secret {

constexpr TableGroup::Child SECRET_CHILDREN[] = {{"create", childOf<Create>},
                                                 {"delete", childOf<SecretChange, SecretChange::Kind::DELETE>},
                                                 {"disable", childOf<SecretChange, SecretChange::Kind::DISABLE>},
                                                 {"enable", childOf<SecretChange, SecretChange::Kind::ENABLE>},
                                                 {"list", childOf<List>},
                                                 {"update", childOf<Update>}};

SecretCommandGroup::SecretCommandGroup() : TableGroup("Manages external secrets", SECRET_CHILDREN) {}

}  // namespace ostrel::platform::cli::commands::secret
