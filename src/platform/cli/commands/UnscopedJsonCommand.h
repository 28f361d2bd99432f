#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands {

// A command run without scope whose result is a JSON object it assembles from its main parameters (params_, as
// its declareOptions declares them); its quiet form is empty.
class UnscopedJsonCommand : public JsonCommand {
public:
    UnscopedJsonCommand() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}

protected:
    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands
