#pragma once

#include "platform/cli/CsvCommand.h"
#include "platform/cli/tav/model/ServiceRecords.h"
#include "platform/cli/tav/model/ServiceRecords.h"

namespace ostrel::platform::cli::commands::service {

// "service list": the registered services, as {"services": [...]}.
class List final : public CsvCommand<tav::model::Service> {
public:
    static constexpr const char* SERVICES_FIELD = "services";

    List() : CsvCommand({.scope = ScopeFeature::OPTION, .json = true}) {}
    std::string getDescription() const override { return "Displays list of available services"; }
    const Columns<tav::model::Service>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<tav::model::Service>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;
};

}  // namespace ostrel::platform::cli::commands::service
