#pragma once

#include <string>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/pipeline/model/RuntimeRecords.h"

namespace ostrel::platform::cli::commands::pipeline::profile {

// "pipeline profile list [filter]": the resource profiles whose name or id contains the filter.
class List final : public CsvCommand<cli::pipeline::model::ResourceProfile> {
public:
    List() : CsvCommand({.scope = ScopeFeature::OPTION, .json = true}) {}
    std::string getDescription() const override {
        return "Displays a list of available resource profiles for a specific pipeline";
    }
    std::string getExtendedHelp() const override;
    const Columns<cli::pipeline::model::ResourceProfile>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<cli::pipeline::model::ResourceProfile>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string filter_;
};

}  // namespace ostrel::platform::cli::commands::pipeline::profile
