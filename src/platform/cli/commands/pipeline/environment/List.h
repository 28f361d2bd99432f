#pragma once

#include <string>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/pipeline/model/RuntimeRecords.h"

namespace ostrel::platform::cli::commands::pipeline::environment {

// "pipeline environment list [filter]": the runtime environments whose id, name or description contains the filter,
// letter case ignored.
class List final : public CsvCommand<cli::pipeline::model::RuntimeEnvironment> {
public:
    List() : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}) {}
    std::string getDescription() const override {
        return "Lists runtime environments currently enabled for the customer or their organization";
    }
    std::string getExtendedHelp() const override;
    const Columns<cli::pipeline::model::RuntimeEnvironment>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<cli::pipeline::model::RuntimeEnvironment>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string filter_;
};

}  // namespace ostrel::platform::cli::commands::pipeline::environment
