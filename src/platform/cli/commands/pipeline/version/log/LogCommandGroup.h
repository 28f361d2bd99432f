#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::pipeline::version::log {

// "pipeline version log": its one child "level".
class LogCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages logging levels"; }
    CommandMap createChildCommands() override;
};

// "pipeline version log level": reads and sets the logging levels of a version.
class LogLevelCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Manages logging levels"; }
    CommandMap createChildCommands() override;
};

}  // namespace ostrel::platform::cli::commands::pipeline::version::log
