#pragma once

#include "platform/cli/commands/service/ServiceDocumentShow.h"

namespace ostrel::platform::cli::commands::service::openapi {

// "service openapi show <service ZRI>": its API definition as the registry sends it.
class Show final : public ServiceDocumentShow {
public:
    Show() : ServiceDocumentShow(Document::OPEN_API) {}
    std::string getDescription() const override { return "Shows the details of a service"; }
};

}  // namespace ostrel::platform::cli::commands::service::openapi
