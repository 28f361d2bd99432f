/*
 * Looks up one access filter by its ZRI and draws it as a filter block. executeJson turns the
 * argument into a ZRI and back to text, asks the service for that filter and returns its JSON,
 * which formatJson passes to FilterBlock. An empty answer is an error here, whereas the list
 * command replaces it with a default page.
 */
#include "platform/cli/commands/permission/access/filter/Show.h"

#include <stdexcept>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/aaa/project/management/api/AccessFiltersApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/permission/access/FilterBlock.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::permission::access::filter {

using aaa::project::management::api::AccessFiltersApi;

// Requiring exactly one value is what lets executeJson read index 0.
void Show::declareOptions(CommandOptions& options) {
    options.mainParameter(params_).arity(1).required().placeholder("filter ZRI").description("<filter ZRI>");
}

boost::json::object Show::executeJson(ExecutionContext& context) {
    const std::string filter = zri::ZRI::fromString(params_.at(FILTER_ZRI_INDEX)).toString();
    const auto client = apiclient::restClient<apiclient::ProjectsClientFactory, AccessFiltersApi>(context);
    const auto answer = AccessFiltersApi::getAccessFilter(client, filter);
    // The message quotes the ZRI as re-written by toString, not the text as typed.
    if (!answer) {
        throw std::runtime_error("No access filter information available for the given filter zri: " + filter);
    }
    return toJSON(*answer);
}

std::string Show::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    return FilterBlock::render(FilterBlock::nodesOf(result, format, [&](const boost::json::array* statements) {
        return FilterBlock::availableStatements(statements, format, false);
    }));
}

}  // namespace ostrel::platform::cli::commands::permission::access::filter
