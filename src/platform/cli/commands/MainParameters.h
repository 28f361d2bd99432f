#pragma once

#include <string>

#include "platform/cli/CommandOptions.h"

// The "=" separator and the one main parameter of a command, named in usage after its placeholder; the builder
// returned takes further checks.
namespace ostrel::platform::cli::commands {

// A required parameter shown as "<name>" ("<project ZRI>").
template <class T>
OptionBuilder declareRequiredParameter(CommandOptions& options, T& target, const std::string& name) {
    options.valueSeparator("=");
    return options.mainParameter(target).arity(1).required().placeholder(name).description("<" + name + ">");
}

// An optional parameter shown as "[name]" ("[filter]").
template <class T>
OptionBuilder declareOptionalParameter(CommandOptions& options, T& target, const std::string& name) {
    options.valueSeparator("=");
    return options.mainParameter(target).arity(1).placeholder(name).description("[" + name + "]");
}

}  // namespace ostrel::platform::cli::commands
