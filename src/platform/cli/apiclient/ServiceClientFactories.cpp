/*
 * Finds the base URLs of the client factories by API name and version, for one catalog where the
 * factory is given one, and stores them in endpoint_.
 */
#include "platform/cli/apiclient/ServiceClientFactories.h"

#include "platform/cli/apiclient/LookupUtils.h"

namespace ostrel::platform::cli::apiclient {

void LookedUpClientFactory::init(ExecutionContext& context) {
    endpoint_ = LookupUtils::lookup(std::string(api_.apiKey), std::string(api_.apiVersion), context);
}

void NotificationClientFactory::init(ExecutionContext& context, const zri::ZRI& catalog) {
    endpoint_ = LookupUtils::lookup(std::string(Api::NOTIFICATION_V2.apiKey),
                                    std::string(Api::NOTIFICATION_V2.apiVersion), catalog.toString(), context);
}

void ProjectMigrationClientFactory::init(ExecutionContext& context) {
    // Must come first: it sets the endpoint_ that the next line extends.
    LookedUpClientFactory::init(context);
    endpoint_ = appendPathSegment(endpoint_, "v2");
}

}  // namespace ostrel::platform::cli::apiclient
