#include "platform/cli/commands/identity/provider/ProviderCommandGroup.h"

#include <memory>

#include "platform/cli/commands/identity/provider/Create.h"
#include "platform/cli/commands/identity/provider/List.h"
#include "platform/cli/commands/identity/provider/ProviderStateCommand.h"
#include "platform/cli/commands/identity/provider/Show.h"
#include "platform/cli/commands/identity/provider/Update.h"
#include "platform/cli/commands/identity/provider/metadata/Validate.h"
#include "platform/cli/commands/identity/provider/template/List.h"

namespace ostrel::platform::cli::commands::identity::provider {

CommandMap ProviderCommandGroup::createChildCommands() {
    CommandMap children;
    children["template"] = std::make_unique<TemplateCommandGroup>();
    children["metadata"] = std::make_unique<MetadataCommandGroup>();
    children["create"] = std::make_unique<Create>();
    children["update"] = std::make_unique<Update>();
    children["enable"] = std::make_unique<Enable>();
    children["disable"] = std::make_unique<Disable>();
    children["delete"] = std::make_unique<Delete>();
    children["list"] = std::make_unique<List>();
    children["show"] = std::make_unique<Show>();
    return children;
}

CommandMap TemplateCommandGroup::createChildCommands() {
    CommandMap children;
    children["list"] = std::make_unique<templates::List>();
    return children;
}

CommandMap MetadataCommandGroup::createChildCommands() {
    CommandMap children;
    children["validate"] = std::make_unique<metadata::Validate>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::identity::provider
