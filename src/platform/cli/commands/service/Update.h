#pragma once

#include "platform/cli/commands/service/ServiceUpload.h"

namespace ostrel::platform::cli::commands::service {

// "service update <service ZRI> <service manifest> <API spec>" (hidden): replaces both files of a service.
class Update final : public ServiceUpload {
public:
    static constexpr std::size_t SERVICE_ZRI = 0;
    static constexpr std::size_t SERVICE_MANIFEST = 1;
    static constexpr std::size_t API_SPEC = 2;

    Update() : ServiceUpload("updated", SERVICE_MANIFEST, API_SPEC, "<service ZRI> <service manifest> <API spec>") {}
    std::string getDescription() const override { return "Updates a service"; }

protected:
    tav::internal::model::Service send(ExecutionContext& context, const std::filesystem::path& manifest,
                                       const std::filesystem::path& apiSpec, const std::string& requestId) override;
};

}  // namespace ostrel::platform::cli::commands::service
