#pragma once

#include <string>
#include <vector>

#include "platform/cli/apiclient/PageRecords.h"
#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineParameters.h"

namespace ostrel::platform::cli::commands::flow::pipeline::version {

// A command on one thing two ids name (a version of a pipeline, a snapshot, a template version), whatever its result
// kind (Base): the two as its required parameters, "<FIRST> <SECOND>" (described in the help when DESCRIBED), in
// params_. A command with further options declares them after IdPairCommand::declareOptions.
template <class Base, base::text::FixedText FIRST, base::text::FixedText SECOND, Described DESCRIBED = Described::NO>
class IdPairCommand : public Base {
public:
    using Base::Base;

protected:
    void declareOptions(CommandOptions& options) override {
        declarePipelineParameters(options, params_, {FIRST.view(), SECOND.view()}, DESCRIBED);
    }

    std::vector<std::string> params_;
};

// The flow pipeline family's hidden commands on one version: "<pipeline ZRI> <pipeline version ID>".
template <class Base>
using OnFlowVersion = IdPairCommand<Base, "pipeline ZRI", "pipeline version ID">;
using VersionJsonCommand = OnFlowVersion<HiddenJsonCommand>;
using VersionTextCommand = OnFlowVersion<HiddenTextCommand>;

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
