#pragma once

#include "platform/cli/CsvCommand.h"
#include "platform/cli/lookup/model/API.h"

namespace ostrel::platform::cli::commands::api {

// "api list": the platform-wide APIs of the lookup service (apiColumns).
class List final : public CsvCommand<lookup::model::API> {
public:
    List() : CsvCommand({.json = true}) {}
    std::string getDescription() const override { return "Lists available platform-wide, general APIs"; }
    const Columns<lookup::model::API>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<lookup::model::API>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;
};

}  // namespace ostrel::platform::cli::commands::api
