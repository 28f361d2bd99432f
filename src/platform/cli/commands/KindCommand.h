#pragma once

#include <string>
#include <vector>

#include "platform/cli/Command.h"

namespace ostrel::platform::cli::commands {

// A command run without scope whose result is a message, made for one of the changes of the enumeration `Change`
// (delete, enable, disable, ...) on the resources its main parameters (params_) name. Its description is that of
// its change, `descriptionOf(kind)`, declared beside the enumeration.
template <class Change>
class KindTextCommand : public TextCommand {
public:
    using Kind = Change;

    explicit KindTextCommand(Kind kind) : TextCommand({.scope = ScopeFeature::NULL_SCOPE}), kind_(kind) {}
    std::string getDescription() const override { return std::string(descriptionOf(kind_)); }

protected:
    Kind kind_;
    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands
