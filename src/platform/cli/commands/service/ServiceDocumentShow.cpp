#include "platform/cli/commands/service/ServiceDocumentShow.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/service/ServiceResults.h"
#include "platform/cli/tav/api/ServiceApi.h"
#include "platform/cli/util/UUIDUtil.h"

namespace ostrel::platform::cli::commands::service {

std::string ServiceDocumentShow::executeVerbose(ExecutionContext& context) {
    using tav::api::ServiceApi;
    const auto client = publicServiceClient(context);
    const auto& operation =
        document_ == Document::MANIFEST ? ServiceApi::getServiceManifest : ServiceApi::getServiceOpenApi;
    return operation(client, params_.at(SERVICE_ZRI), UUIDUtil::randomUUID()).value_or("");
}

}  // namespace ostrel::platform::cli::commands::service
