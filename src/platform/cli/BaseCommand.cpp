#include "platform/cli/BaseCommand.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/UsageHelper.h"

namespace ostrel::platform::cli {

void BaseCommand::init(CommandOptions& options) {
    options.flag("--help", help_).description("Displays the usage of the command");
    declareFeatureOptions(options);
    declareOptions(options);
}

void BaseCommand::declareOptions(CommandOptions&) {}

void BaseCommand::declareFeatureOptions(CommandOptions&) {}

std::string BaseCommand::usage(const std::string& path) {
    CommandOptions options;
    init(options);
    return UsageHelper::appendExtendedHelp(UsageHelper::formatCommandUsage(path, *this, options), getExtendedHelp());
}

}  // namespace ostrel::platform::cli
