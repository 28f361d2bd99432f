#pragma once

#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineParameters.h"

namespace ostrel::platform::cli::commands::pipeline::version {

// The main parameters of a command on one version, "<pipeline ID> <pipeline version ID>": both required and
// described in the help.
inline void declareVersionParameters(CommandOptions& options, std::vector<std::string>& ids) {
    flow::pipeline::version::declarePipelineParameters(options, ids, {"pipeline ID", "pipeline version ID"},
                                                       flow::pipeline::version::Described::YES);
}

// A listing of what one version holds (its jobs, its operations): the two ids in parameters_, --json for the rows
// as JSON.
template <class R>
class VersionRowsList : public CsvCommand<R> {
public:
    using Row = R;
    VersionRowsList() : CsvCommand<R>({.scope = ScopeFeature::OPTION, .json = true}) {}

protected:
    void declareOptions(CommandOptions& options) override { declareVersionParameters(options, parameters_); }

    std::vector<std::string> parameters_;
};

}  // namespace ostrel::platform::cli::commands::pipeline::version
