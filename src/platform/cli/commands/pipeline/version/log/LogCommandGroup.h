#pragma once

#include "platform/cli/commands/FixedGroup.h"
#include "platform/cli/commands/pipeline/version/log/GetLevel.h"
#include "platform/cli/commands/pipeline/version/log/SetLevel.h"

namespace ostrel::platform::cli::commands::pipeline::version::log {

// "pipeline version log level": reads and sets the logging levels of a version.
class LogLevelCommandGroup final : public FixedGroup {
public:
    LogLevelCommandGroup()
        : FixedGroup("Manages logging levels", {{"get", makeChild<GetLevel>}, {"set", makeChild<SetLevel>}}) {}
};

// "pipeline version log": its one child "level".
class LogCommandGroup final : public FixedGroup {
public:
    LogCommandGroup() : FixedGroup("Manages logging levels", {{"level", makeChild<LogLevelCommandGroup>}}) {}
};

}  // namespace ostrel::platform::cli::commands::pipeline::version::log
