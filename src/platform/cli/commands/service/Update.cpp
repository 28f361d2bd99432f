#include "platform/cli/commands/service/Update.h"

#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/tav/internal/api/ServiceApi.h"

namespace ostrel::platform::cli::commands::service {

tav::internal::model::Service Update::send(ExecutionContext& context, const std::filesystem::path& manifest,
                                           const std::filesystem::path& apiSpec, const std::string& requestId) {
    const auto client =
        apiclient::restClient<apiclient::TAVInternalClientFactory, tav::internal::api::ServiceApi>(context);
    return tav::internal::api::ServiceApi::updateService(client, params_.at(SERVICE_ZRI), manifest, apiSpec, requestId,
                                                         versionDescription_)
        .value_or(tav::internal::model::Service{});
}

}  // namespace ostrel::platform::cli::commands::service
