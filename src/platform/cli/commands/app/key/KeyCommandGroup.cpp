#include "platform/cli/commands/app/key/KeyCommandGroup.h"

#include "platform/cli/commands/app/key/KeyListing.h"
#include "platform/cli/commands/app/key/access/Create.h"
#include "platform/cli/commands/app/key/api/Create.h"

namespace ostrel::platform::cli::commands::app::key {

CommandMap KeyCommandGroup::createChildCommands() {
    CommandMap children;
    children["api"] = std::make_unique<ApiKeyCommandGroup>();
    children["access"] = std::make_unique<AccessKeyCommandGroup>();
    return children;
}

CommandMap AccessKeyCommandGroup::createChildCommands() {
    CommandMap children;
    children["create"] = std::make_unique<access::Create>();
    children["delete"] = std::make_unique<KeyChange>(KeyChange::Kind::ACCESS_DELETE);
    children["list"] = std::make_unique<access::List>();
    children["enable"] = std::make_unique<KeyChange>(KeyChange::Kind::ACCESS_ENABLE);
    children["disable"] = std::make_unique<KeyChange>(KeyChange::Kind::ACCESS_DISABLE);
    return children;
}

CommandMap ApiKeyCommandGroup::createChildCommands() {
    CommandMap children;
    children["create"] = std::make_unique<api::Create>();
    children["delete"] = std::make_unique<KeyChange>(KeyChange::Kind::API_DELETE);
    children["list"] = std::make_unique<api::List>();
    children["enable"] = std::make_unique<KeyChange>(KeyChange::Kind::API_ENABLE);
    children["disable"] = std::make_unique<KeyChange>(KeyChange::Kind::API_DISABLE);
    children["update"] = std::make_unique<api::Update>();
    return children;
}

}  // namespace ostrel::platform::cli::commands::app::key
