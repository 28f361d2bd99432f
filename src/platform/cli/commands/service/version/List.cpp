#include "platform/cli/commands/service/version/List.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/service/ServiceResults.h"
#include "platform/cli/tav/api/ServiceApi.h"
#include "platform/cli/util/UUIDUtil.h"

namespace ostrel::platform::cli::commands::service::version {

void List::declareOptions(CommandOptions& options) {
    options.mainParameter(params_).arity(1).required().placeholder("service ZRI").description("<service ZRI>");
}

const Columns<tav::model::ServiceVersion>& List::columns() const {
    using tav::model::ServiceVersion;
    static const Columns<ServiceVersion> columns =
        Columns<ServiceVersion>(SERVICE_VERSIONS_FIELD)
            .column("version", "version",
                    [](const ServiceVersion& version) { return requiredValue(version.version, "version"); })
            .width(10)
            .column("updated", "updated", [](const ServiceVersion& version) { return jsonTextOf(version.updated); })
            .width(30)
            .column("versionDescription", "versionDescription",
                    [](const ServiceVersion& version) { return version.versionDescription.value_or(""); })
            .boldEachTitle()
            .rowJson([](const ServiceVersion& version) -> boost::json::value {
                return JsonCommandBase::toJSON(version);
            });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<tav::model::ServiceVersion>& rows) {
    const auto client = publicServiceClient(context);
    const auto versions =
        tav::api::ServiceApi::getServiceVersions(client, params_.at(SERVICE_ZRI_PARAMS_INDEX), UUIDUtil::randomUUID());
    if (versions) rows.addAll(*versions);
}

}  // namespace ostrel::platform::cli::commands::service::version
