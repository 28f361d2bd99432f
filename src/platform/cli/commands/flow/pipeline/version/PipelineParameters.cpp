/*
 * Registers a command's required main parameters and the '=' option separator on its
 * CommandOptions. Both public overloads forward to one template, which differs between them just
 * in the type the values are bound to.
 */
#include "platform/cli/commands/flow/pipeline/version/PipelineParameters.h"

#include "platform/cli/CommandOptions.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

namespace {

template <class T>
void declare(CommandOptions& options, T& values, std::initializer_list<std::string_view> names, Described described) {
    std::string placeholder;
    for (const std::string_view name : names) {
        // The separator closes one name's bracket and opens the next, so "pipeline ZRI" and
        // "pipeline version ID" join to "pipeline ZRI> <pipeline version ID"; the description adds
        // the outermost brackets.
        if (!placeholder.empty()) placeholder += "> <";
        placeholder += name;
    }
    options.valueSeparator("=");
    auto parameter = options.mainParameter(values);
    parameter.arity(static_cast<int>(names.size())).required().placeholder(placeholder);
    if (described == Described::YES) parameter.description("<" + placeholder + ">");
}

}  // namespace

void declarePipelineParameters(CommandOptions& options, std::vector<std::string>& values,
                               std::initializer_list<std::string_view> names, Described described) {
    declare(options, values, names, described);
}

void declarePipelineParameters(CommandOptions& options, std::string& value,
                               std::initializer_list<std::string_view> names, Described described) {
    declare(options, value, names, described);
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
