#pragma once

#include "platform/cli/commands/service/ServiceUpload.h"

namespace ostrel::platform::cli::commands::service {

// "service add <service manifest> <API spec>" (hidden): registers a service.
class Add final : public ServiceUpload {
public:
    static constexpr std::size_t SERVICE_MANIFEST = 0;
    static constexpr std::size_t API_SPEC = 1;

    Add() : ServiceUpload("created", SERVICE_MANIFEST, API_SPEC, "<service manifest> <API spec>") {}
    std::string getDescription() const override { return "Adds a service"; }
    // The text of ServiceUpload, then the provisioning hint when the service has a billing policy.
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;

    // A line end, "Please add the following provisioning to your service:", a line end and the billing-policy block;
    // then a line end and the resource-policy block when there is a resource policy. Empty without a billing policy.
    static std::string provisioningInfo(const boost::json::object& result);
    static std::string billingPolicyProvisioning(const std::string& billingPolicyId);
    static std::string resourcePolicyProvisioning(const std::string& resourcePolicyZri);

protected:
    tav::internal::model::Service send(ExecutionContext& context, const std::filesystem::path& manifest,
                                       const std::filesystem::path& apiSpec, const std::string& requestId) override;
};

}  // namespace ostrel::platform::cli::commands::service
