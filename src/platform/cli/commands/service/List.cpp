#include "platform/cli/commands/service/List.h"

#include <map>
#include <string>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/service/ServiceResults.h"
#include "platform/cli/tav/api/ServiceApi.h"
#include "platform/cli/util/UUIDUtil.h"

namespace ostrel::platform::cli::commands::service {

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
}

const Columns<tav::model::Service>& List::columns() const {
    using tav::model::Service;
    static const Columns<Service> columns =
        Columns<Service>(SERVICES_FIELD)
            .column("name", "name", [](const Service& service) { return requiredValue(service.name, "name"); })
            .width(50)
            .column("version", "version",
                    [](const Service& service) { return requiredValue(service.version, "version"); })
            .width(15)
            .column("ZRI", "zri", [](const Service& service) { return service.zri.get().value_or(""); })
            .titleWidth(66)
            .style(zriStyle())
            .quiet([](const Service& service) { return requiredValue(service.zri.get(), "zri"); })
            .boldEachTitle()
            .footer(hintFooter("qev service show <service ZRI>", "to display more information about a service"))
            .rowJson([](const Service& service) -> boost::json::value { return JsonCommandBase::toJSON(service); });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<tav::model::Service>& rows) {
    const auto client = publicServiceClient(context);
    const auto services = tav::api::ServiceApi::getServices.withQuery(client, UUIDUtil::randomUUID(),
                                                                      std::map<std::string, std::string>{});
    if (services) rows.addAll(*services);
}

}  // namespace ostrel::platform::cli::commands::service
