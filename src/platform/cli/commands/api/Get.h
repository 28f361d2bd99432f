#pragma once

#include <string>

#include "platform/cli/commands/Hidden.h"
#include "platform/cli/lookup/model/API.h"

namespace ostrel::platform::cli::commands::api {

// "api get <resource ZRI>" (hidden): the APIs of one resource, with a token for the run's scope; the table and JSON
// of apiColumns, in quiet output "api version baseURL" per entry and an empty line after them.
class Get final : public HiddenList<lookup::model::API> {
public:
    std::string getDescription() const override { return "Shows the list of services for a given resource"; }
    const Columns<lookup::model::API>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<lookup::model::API>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string resource_;
};

}  // namespace ostrel::platform::cli::commands::api
