#pragma once

#include <string>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/pipeline/v3/model/RuntimeRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::profile {

class List final : public CsvCommand<cli::pipeline::v3::model::ResourceProfile> {
public:
    using Row = cli::pipeline::v3::model::ResourceProfile;
    List() : CsvCommand({.scope = ScopeFeature::OPTION, .json = true}) {}
    std::string getDescription() const override {
        return "Displays a list of available resource profiles for a specific flow pipeline";
    }
    std::string getExtendedHelp() const override;
    bool hidden() const override { return true; }
    const Columns<Row>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<Row>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string filter_;
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::profile
