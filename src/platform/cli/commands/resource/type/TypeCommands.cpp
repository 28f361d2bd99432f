/*
 * Requests one page of resource types and renders it as a table or, in quiet form, as bare type
 * names. The request method turns the page into a JSON object, and both format methods work from
 * that object alone, reaching its rows through a shared helper that treats a missing list as
 * empty.
 */
#include "platform/cli/commands/resource/type/TypeCommands.h"

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ServicesApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/util/UUIDUtil.h"

namespace ostrel::platform::cli::commands::resource::type {

using aaa::project::management::api::ServicesApi;
using H = ConsoleFormatHelper;

namespace {

// Returns a reference into the result, so the result must outlive its use. The empty array is
// static for the same reason: a local one would be gone when the caller reads it.
const boost::json::array& itemsOf(const boost::json::object& result) {
    static const boost::json::array none;
    const auto* items = result.if_contains("items");
    return items && items->is_array() ? items->as_array() : none;
}

}  // namespace

TypeCommandGroup::TypeCommandGroup() : TableGroup("Lists resource types", {{"list", child<List>}}) {}

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
}

boost::json::object List::executeJson(ExecutionContext& context) {
    const auto api = apiclient::restClient<apiclient::ProjectsClientFactory, ServicesApi>(context);
    // A new random identifier is made for each run.
    const std::optional<std::string> correlationId = UUIDUtil::randomUUID();
    // No answer is turned into an empty page, so the table shrinks to its header and the quiet
    // text to an empty string.
    return toJSON(
        ServicesApi::getResourceTypes.withQuery(api, correlationId, ServicesApi::GetResourceTypesQueryParams{})
            .value_or(aaa::project::management::model::ResourceTypesWithPageToken{}));
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    const auto& items = itemsOf(result);
    // Both widths are measured over all items before anything is printed, so the header and the
    // rows line up. The last column needs no padding.
    const int aliasWidth = H::getFieldLength(items, "serviceIdAlias", 5);
    const int idWidth = H::getFieldLength(items, "serviceId", 5);
    std::string text = format.bold(H::padRight("serviceIdAlias", aliasWidth)) +
                       format.bold(H::padRight("serviceId", idWidth)) + format.bold("resourceType") +
                       base::LINE_SEPARATOR;
    for (const auto& value : items) {
        const auto& item = value.as_object();
        text += H::padRight(H::optString(item, "serviceIdAlias"), aliasWidth) +
                H::padRight(H::optString(item, "serviceId"), idWidth) + H::optString(item, "resourceType") +
                base::LINE_SEPARATOR;
    }
    return text;
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    std::string text;
    bool first = true;
    for (const auto& item : itemsOf(result)) {
        // The separator goes before every type but the first, so types "a" and "b" give two lines
        // with no break after "b", whereas the table ends each row with one.
        if (!first) text += base::LINE_SEPARATOR;
        first = false;
        text += H::optString(item.as_object(), "resourceType");
    }
    return text;
}

}  // namespace ostrel::platform::cli::commands::resource::type
