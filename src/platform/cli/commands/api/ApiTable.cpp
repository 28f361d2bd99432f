#include "platform/cli/commands/api/ApiTable.h"

namespace ostrel::platform::cli::commands::api {

const Columns<lookup::model::API>& apiColumns() {
    using lookup::model::API;
    static const Columns<API> columns = Columns<API>("apis")
                                            .column("API", "api", &API::api)
                                            .width(40)
                                            .column("version", "version", &API::version)
                                            .width(20)
                                            .column("base URL", "baseURL", &API::baseURL)
                                            .quietId()
                                            .rowJson([](const API& api) { return lookup::model::toJson(api); });
    return columns;
}

}  // namespace ostrel::platform::cli::commands::api
