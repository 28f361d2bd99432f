#include "platform/cli/commands/service/Add.h"

#include <boost/json.hpp>

#include "base/LineSeparator.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/service/ServiceResults.h"
#include "platform/cli/tav/internal/api/ServiceApi.h"

namespace ostrel::platform::cli::commands::service {

namespace {

// The block of one provisioning: three members, two blanks of indentation, line feeds inside.
std::string provisioningBlock(const std::string& resourceType, const std::string& resourceId) {
    auto member = [](const char* key, const std::string& value) {
        return "  \"" + std::string(key) + "\": " + boost::json::serialize(boost::json::string(value));
    };
    return "{\n" + member("provisioningType", "access") + ",\n" + member("provisioningResourceType", resourceType) +
           ",\n" + member("provisioningResourceId", resourceId) + "\n}";
}

}  // namespace

tav::internal::model::Service Add::send(ExecutionContext& context, const std::filesystem::path& manifest,
                                        const std::filesystem::path& apiSpec, const std::string& requestId) {
    const auto client =
        apiclient::restClient<apiclient::TAVInternalClientFactory, tav::internal::api::ServiceApi>(context);
    return tav::internal::api::ServiceApi::addService(client, manifest, apiSpec, requestId, versionDescription_)
        .value_or(tav::internal::model::Service{});
}

std::string Add::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    return ServiceUpload::formatJson(result, format) + provisioningInfo(result);
}

std::string Add::billingPolicyProvisioning(const std::string& billingPolicyId) {
    return provisioningBlock("policy", billingPolicyId);
}

std::string Add::resourcePolicyProvisioning(const std::string& resourcePolicyZri) {
    return provisioningBlock("resourcePolicy", resourcePolicyZri);
}

std::string Add::provisioningInfo(const boost::json::object& result) {
    const std::string billingPolicyId = textOf(result, "billingPolicyId");
    if (billingPolicyId.empty()) return "";
    const std::string sep = base::LINE_SEPARATOR;
    std::string out = sep + "Please add the following provisioning to your service:" + sep +
                      billingPolicyProvisioning(billingPolicyId);
    const std::string resourcePolicyZri = textOf(result, "resourcePolicyZri");
    if (!resourcePolicyZri.empty()) out += sep + resourcePolicyProvisioning(resourcePolicyZri);
    return out;
}

}  // namespace ostrel::platform::cli::commands::service
