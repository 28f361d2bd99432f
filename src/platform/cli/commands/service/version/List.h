#pragma once

#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/tav/model/ServiceRecords.h"
#include "platform/cli/tav/model/ServiceRecords.h"

namespace ostrel::platform::cli::commands::service::version {

// "service version list <service ZRI>": the versions of a service, as {"serviceVersions": [...]}.
class List final : public CsvCommand<tav::model::ServiceVersion> {
public:
    static constexpr const char* SERVICE_VERSIONS_FIELD = "serviceVersions";
    static constexpr std::size_t SERVICE_ZRI_PARAMS_INDEX = 0;

    List() : CsvCommand({.scope = ScopeFeature::OPTION, .json = true}) {}
    std::string getDescription() const override { return "Gets service versions list"; }
    const Columns<tav::model::ServiceVersion>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<tav::model::ServiceVersion>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands::service::version
