#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::platform::cli {
class CommandOptions;
}  // namespace ostrel::platform::cli

namespace ostrel::platform::cli::commands::flow::pipeline::version {

// Whether the help also describes the main parameters ("<pipeline ID> <pipeline version ID>"), as the version-2
// pipeline family does.
enum class Described { NO, YES };

// The main parameters of a pipeline family's command, named in order ("pipeline ZRI", "pipeline version ID", ...),
// every one required; '=' between an option and its value.
void declarePipelineParameters(CommandOptions& options, std::vector<std::string>& values,
                               std::initializer_list<std::string_view> names, Described described = Described::NO);
// The same for a single parameter.
void declarePipelineParameters(CommandOptions& options, std::string& value,
                               std::initializer_list<std::string_view> names, Described described = Described::NO);

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
