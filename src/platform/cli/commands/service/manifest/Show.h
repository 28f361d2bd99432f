#pragma once

#include "platform/cli/commands/service/ServiceDocumentShow.h"

namespace ostrel::platform::cli::commands::service::manifest {

// "service manifest show <service ZRI>": its manifest as the registry sends it.
class Show final : public ServiceDocumentShow {
public:
    Show() : ServiceDocumentShow(Document::MANIFEST) {}
    std::string getDescription() const override { return "Shows manifest file for a service"; }
};

}  // namespace ostrel::platform::cli::commands::service::manifest
