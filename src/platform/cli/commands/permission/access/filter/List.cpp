/*
 * Fetches a page of access filters as JSON and renders it in one of three ways. executeVerbose
 * settles the output format, calls executeJson for the page, then hands that page to the JSON
 * writer, formatJsonAsQuiet or formatJson. The three paths treat a damaged page differently: JSON
 * and quiet output go through itemsOf and throw, while the block output returns an empty text.
 */
#include "platform/cli/commands/permission/access/filter/List.h"

#include <stdexcept>
#include <vector>

#include "base/LineSeparator.h"
#include "base/json/JsonRecords.h"
#include "base/json/JsonWriter.h"
#include "base/text/Text.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/aaa/project/management/api/AccessFiltersApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/permission/JsonFields.h"
#include "platform/cli/commands/permission/access/FilterBlock.h"
#include "platform/cli/util/ConsolePrinter.h"

namespace ostrel::platform::cli::commands::permission::access::filter {

using aaa::project::management::api::AccessFiltersApi;
using aaa::project::management::model::AccessFilterPageWithToken;

namespace {

// The result refers into `page`, which must outlive it.
const boost::json::array& itemsOf(const boost::json::object& page) {
    const auto& items = json_fields::required(page, "items");
    if (!items.is_array()) throw std::runtime_error("JSONObject[\"items\"] is not a JSONArray.");
    return items.as_array();
}

}  // namespace

// The query parameters stay unset, so no page token is sent and one request is made. An empty
// answer becomes a default page.
boost::json::object List::executeJson(ExecutionContext& context) {
    const auto client = apiclient::restClient<apiclient::ProjectsClientFactory, AccessFiltersApi>(context);
    const auto page =
        AccessFiltersApi::getAccessFilters.withQuery(client, AccessFiltersApi::GetAccessFiltersQueryParams{});
    return JsonCommand::toJSON(page.value_or(AccessFilterPageWithToken{}));
}

std::string List::executeVerbose(ExecutionContext& context) {
    const OutputFormat format = outputFormatIn(context);
    const boost::json::object page = executeJson(context);
    switch (format) {
        case OutputFormat::JSON:
            return base::json::writeIndented(itemsOf(page));
        case OutputFormat::QUIET:
            return formatJsonAsQuiet(page);
        default:
            return formatJson(page, context.console().format());
    }
}

std::string List::formatJson(const boost::json::object& page, const ConsoleFormatHelper& format) {
    const auto* items = page.if_contains("items");
    if (!items || !items->is_array()) return "";
    std::vector<TrieUtil::Trie> nodes;
    for (const auto& item : items->as_array()) {
        if (!item.is_object()) throw std::runtime_error("An access filter is not a JSON object");
        // The callback decides how a filter's statements are drawn; it passes true where the
        // single-filter command passes false.
        for (auto& node : FilterBlock::nodesOf(item.as_object(), format, [&](const boost::json::array* statements) {
                 return FilterBlock::availableStatements(statements, format, true);
             })) {
            nodes.push_back(std::move(node));
        }
        // The empty node separates the blocks, and the last filter gets one too.
        nodes.emplace_back(std::string());
    }
    return FilterBlock::render(nodes);
}

std::string List::formatJsonAsQuiet(const boost::json::object& page) {
    std::vector<std::string> zris;
    for (const auto& item : itemsOf(page)) {
        // An item that is not an object still adds an empty entry, so three items give three
        // entries.
        zris.push_back(item.is_object() ? json_fields::optionalText(item.as_object(), "zri") : std::string());
    }
    return base::text::join(zris, base::LINE_SEPARATOR);
}

}  // namespace ostrel::platform::cli::commands::permission::access::filter
