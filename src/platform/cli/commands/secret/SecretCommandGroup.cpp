#include "platform/cli/commands/secret/SecretCommandGroup.h"

#include "platform/cli/commands/secret/Create.h"
#include "platform/cli/commands/secret/List.h"
#include "platform/cli/commands/secret/SecretChange.h"
#include "platform/cli/commands/secret/Update.h"

namespace ostrel::platform::cli::commands::secret {

SecretCommandGroup::SecretCommandGroup()
    : TableGroup("Manages external secrets", {{"create", child<Create>},
                                              {"delete", child<SecretChange, SecretChange::Kind::DELETE>},
                                              {"disable", child<SecretChange, SecretChange::Kind::DISABLE>},
                                              {"enable", child<SecretChange, SecretChange::Kind::ENABLE>},
                                              {"list", child<List>},
                                              {"update", child<Update>}}) {}

}  // namespace ostrel::platform::cli::commands::secret
