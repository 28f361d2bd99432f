/*
 * Derives the lookup service's endpoint from the credentials' lookup URL and leaves the rest of
 * the client setup to the base class.
 */
#include "platform/cli/apiclient/ApiLookupClientFactory.h"

#include "platform/cli/credentials/Credentials.h"
#include "platform/data/client/service/lookup/DiscoveryService.h"

namespace ostrel::platform::cli::apiclient {

ApiLookupClientFactory::ApiLookupClientFactory(ExecutionContext& context) {
    // Called from this constructor's body, where a virtual call already reaches this class's init
    // and endpoint_ exists; in the base constructor neither would hold.
    construct(context);
}

ApiLookupClientFactory::ApiLookupClientFactory(ExecutionContext& context, bool useScope) {
    construct(context, useScope);
}

std::string ApiLookupClientFactory::lookupEndpoint(const std::string& apiLookupUrl) {
    return data::client::DiscoveryService::serviceBaseUrl(apiLookupUrl) + data::client::DiscoveryService::LookupApiPath;
}

void ApiLookupClientFactory::init(ExecutionContext& context) {
    endpoint_ = lookupEndpoint(context.getCredentials().apiLookupUrl);
}

}  // namespace ostrel::platform::cli::apiclient
