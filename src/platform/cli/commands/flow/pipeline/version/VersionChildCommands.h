#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/Hidden.h"
#include "platform/cli/commands/TableGroup.h"
#include "platform/cli/commands/flow/pipeline/HiddenCommands.h"
#include "platform/cli/commands/flow/pipeline/version/IdPairCommand.h"
#include "platform/cli/commands/flow/pipeline/version/PipelineParameters.h"

// What the hidden commands on one flow pipeline version share: the job and operation listings and records, the
// group that holds the two, and the configuration records of a version.
namespace ostrel::platform::cli::commands::flow::pipeline::version {

// A hidden listing of one pipeline: its resource name the one parameter.
template <class R>
class PipelineChildList : public HiddenList<R> {
protected:
    void declareOptions(CommandOptions& options) override {
        declarePipelineParameters(options, pipelineZri_, {"pipeline ZRI"});
    }

    std::string pipelineZri_;
};

// A hidden listing of one pipeline version: the pipeline ZRI and version ID its parameters.
template <class R>
using VersionChildList = OnFlowVersion<HiddenList<R>>;

// A command whose result is one record of a version (its logging or scheduler configuration, a job, an operation):
// hidden, the pipeline ZRI and version ID as its parameters.
template <class R>
using VersionRecordCommand = OnFlowVersion<HiddenRecordCommand<R>>;

// One job or operation; `childName` completes the last parameter's name: "job" gives "<pipeline version job ID>".
template <class R>
class VersionChildShow : public VersionRecordCommand<R> {
public:
    using Record = R;
    static constexpr int PAD_RIGHT = 35;
    explicit VersionChildShow(std::string childName) : childName_(std::move(childName)) {}
    std::string formatRecordAsQuiet(const Record& record) override {
        return ConsoleFormatHelper::optString(this->toJson(record), "state");
    }

protected:
    void declareOptions(CommandOptions& options) override {
        declarePipelineParameters(options, this->params_,
                                  {"pipeline ZRI", "pipeline version ID", "pipeline version " + childName_ + " ID"});
    }

private:
    std::string childName_;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
