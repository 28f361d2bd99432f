#include "platform/cli/commands/service/openapi/ServiceOpenApiCommandGroup.h"

#include "platform/cli/commands/service/ServiceDocumentShow.h"

namespace ostrel::platform::cli::commands::service::openapi {

ServiceOpenApiCommandGroup::ServiceOpenApiCommandGroup()
    : TableGroup("Displays service openApi",
                 {{"show", child<ServiceDocumentShow, ServiceDocumentShow::Document::OPEN_API>}}) {}

}  // namespace ostrel::platform::cli::commands::service::openapi
