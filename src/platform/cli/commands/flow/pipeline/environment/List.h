#pragma once

#include <string>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/pipeline/v3/model/RuntimeRecords.h"

namespace ostrel::platform::cli::commands::flow::pipeline::environment {

class List final : public CsvCommand<cli::pipeline::v3::model::RuntimeEnvironment> {
public:
    using Row = cli::pipeline::v3::model::RuntimeEnvironment;
    List() : CsvCommand({.scope = ScopeFeature::OPTION, .json = true}) {}
    std::string getDescription() const override {
        return "Lists runtime environments currently enabled for the customer or their organization";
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

}  // namespace ostrel::platform::cli::commands::flow::pipeline::environment
