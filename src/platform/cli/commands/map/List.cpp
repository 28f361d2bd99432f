#include "platform/cli/commands/map/List.h"

#include <map>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/map/MapResults.h"
#include "platform/cli/mapmaking/api/BaseMapCatalogsApi.h"
#include "platform/cli/util/FilterUtil.h"

namespace ostrel::platform::cli::commands::map {

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(filter_).arity(1).placeholder("filter").description("[filter]");
    options.option("--base-map-source", baseMapSource_)
        .noSplit()
        .description("Comma separated source of the base map. Available values: ostrel, osm, japan, korea, private");
}

boost::json::object List::executeJson(ExecutionContext& context) {
    using mapmaking::api::BaseMapCatalogsApi;
    const auto client = apiclient::restClient<apiclient::MapProjectsClientFactory, BaseMapCatalogsApi>(context);
    const std::map<std::string, std::string> query{
        {"source", baseMapSource_.empty() ? AVAILABLE_BASE_MAP_SOURCES : baseMapSource_}};
    const auto page = BaseMapCatalogsApi::listBaseMaps.withQuery(client, query);
    boost::json::array kept;
    if (page) {
        const boost::json::object answer = toJSON(*page);
        for (const auto& item : itemsOf(answer)) {
            const auto& catalog = asObject(item);
            if (FilterUtil::applyFilter(filter_, textOf(catalog, "zri"), textOf(catalog, "name"))) {
                kept.push_back(item);
            }
        }
    }
    return {{ITEMS_KEY, std::move(kept)}};
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    const auto& items = itemsOf(result);
    const int width = ConsoleFormatHelper::getFieldLength(items, "zri", 5);
    std::string out = format.bold(ConsoleFormatHelper::padRight("ZRI", width)) + format.bold("name");
    for (const auto& item : items) {
        const auto& catalog = asObject(item);
        out += base::LINE_SEPARATOR + format.formatZri(ConsoleFormatHelper::formatOutput(catalog, "zri", width)) +
               ConsoleFormatHelper::optString(catalog, "name");
    }
    return out;
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    return joinedTexts(itemsOf(result), "zri");
}

}  // namespace ostrel::platform::cli::commands::map
