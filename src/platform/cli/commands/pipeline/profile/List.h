#pragma once

#include <string>

#include "platform/cli/commands/pipeline/PipelineCommands.h"
#include "platform/cli/pipeline/model/RuntimeRecords.h"

namespace ostrel::platform::cli::commands::pipeline::profile {

// "pipeline profile list [filter]": the resource profiles whose name or id contains the filter.
class List final : public FilterList<cli::pipeline::model::ResourceProfile> {
public:
    std::string getDescription() const override {
        return "Displays a list of available resource profiles for a specific pipeline";
    }
    std::string getExtendedHelp() const override;
    const Columns<cli::pipeline::model::ResourceProfile>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<cli::pipeline::model::ResourceProfile>& rows) override;
};

}  // namespace ostrel::platform::cli::commands::pipeline::profile
