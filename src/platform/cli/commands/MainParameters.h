#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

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

// Required parameters in the order named, one value each, shown as "<first> <second> ..." ("<catalog ZRI> <layer
// ID>"); the option separator is the caller's.
template <class T>
OptionBuilder namedRequiredParameters(CommandOptions& options, T& target,
                                      std::initializer_list<std::string_view> names) {
    std::string placeholder;
    for (const std::string_view name : names) {
        if (!placeholder.empty()) placeholder += "> <";
        placeholder += name;
    }
    return options.mainParameter(target)
        .arity(static_cast<int>(names.size()))
        .required()
        .placeholder(placeholder)
        .description("<" + placeholder + ">");
}

// The same after the "=" separator.
template <class T>
OptionBuilder declareRequiredParameters(CommandOptions& options, T& target,
                                        std::initializer_list<std::string_view> names) {
    options.valueSeparator("=");
    return namedRequiredParameters(options, target, names);
}

}  // namespace ostrel::platform::cli::commands
