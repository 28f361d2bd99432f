#include "platform/cli/commands/secret/SecretCommandGroup.h"

#include "platform/cli/commands/secret/Create.h"
#include "platform/cli/commands/secret/List.h"
#include "platform/cli/commands/secret/SecretChange.h"
#include "platform/cli/commands/secret/Update.h"

namespace ostrel::platform::cli::commands::secret {

CommandMap SecretCommandGroup::createChildCommands() {
    CommandMap children;
    children["create"] = std::make_unique<Create>();
    children["delete"] = std::make_unique<SecretChange>(SecretChange::Kind::DELETE);
    children["disable"] = std::make_unique<SecretChange>(SecretChange::Kind::DISABLE);
    children["enable"] = std::make_unique<SecretChange>(SecretChange::Kind::ENABLE);
    children["list"] = std::make_unique<List>();
    children["update"] = std::make_unique<Update>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::secret
