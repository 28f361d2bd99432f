#pragma once

#include <string>
#include <vector>

#include "platform/cli/Command.h"

namespace ostrel::platform::cli::commands {

// A command run without scope over its main parameters (params_, as its declareOptions declares them); Base is its
// result kind (TextCommand, JsonCommand).
template <class Base>
class Unscoped : public Base {
public:
    Unscoped() : Base(CommandFeatures{.scope = ScopeFeature::NULL_SCOPE}) {}

protected:
    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands
