/*
 * Finds a group's child command by name and builds the group's help text from options that init
 * declares afresh on each call.
 */
#include "platform/cli/CommandGroup.h"

#include <stdexcept>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/UsageHelper.h"

namespace ostrel::platform::cli {

std::unique_ptr<BaseCommand> CommandGroup::dispatch(const std::string& name) {
    CommandMap children = createChildCommands();
    auto found = children.find(name);
    if (found == children.end()) return nullptr;
    // The map is local, so the child is moved out to outlive it; its siblings are destroyed on
    // return.
    return std::move(found->second);
}

std::string CommandGroup::execute(ExecutionContext&) {
    throw std::runtime_error("Cannot execute a CommandGroup");
}

std::string CommandGroup::usage(const std::string& path) {
    CommandOptions options;
    init(options);
    return UsageHelper::appendExtendedHelp(UsageHelper::formatCommandGroupUsage(path, *this, options),
                                           getExtendedHelp());
}

}  // namespace ostrel::platform::cli
