#pragma once

#include <string>

#include "platform/cli/commands/pipeline/PipelineCommands.h"
#include "platform/cli/pipeline/model/RuntimeRecords.h"

namespace ostrel::platform::cli::commands::pipeline::environment {

// "pipeline environment list [filter]": the runtime environments whose id, name or description contains the filter,
// letter case ignored.
class List final : public FilterList<cli::pipeline::model::RuntimeEnvironment> {
public:
    List() : FilterList({.scope = ScopeFeature::NULL_SCOPE, .json = true}) {}
    std::string getDescription() const override {
        return "Lists runtime environments currently enabled for the customer or their organization";
    }
    std::string getExtendedHelp() const override;
    const Columns<cli::pipeline::model::RuntimeEnvironment>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<cli::pipeline::model::RuntimeEnvironment>& rows) override;
};

}  // namespace ostrel::platform::cli::commands::pipeline::environment
