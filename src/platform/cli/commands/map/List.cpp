#include "platform/cli/commands/map/List.h"

#include <map>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/mapmaking/api/BaseMapCatalogsApi.h"
#include "platform/cli/util/FilterUtil.h"

namespace ostrel::platform::cli::commands::map {

void List::declareOptions(CommandOptions& options) {
    declareOptionalParameter(options, filter_, "filter");
    options.option("--base-map-source", baseMapSource_)
        .noSplit()
        .description("Comma separated source of the base map. Available values: ostrel, osm, japan, korea, private");
}

const Columns<mapmaking::model::Catalog>& List::columns() const {
    using mapmaking::model::Catalog;
    static const Columns<Catalog> columns =
        Columns<Catalog>(ITEMS_KEY)
            .column("ZRI", "zri", &Catalog::zri)
            .fit(5)
            .style(zriStyle())
            .column("name", "name", &Catalog::name)
            .boldEachTitle()
            .rowJson([](const Catalog& catalog) -> boost::json::value { return JsonCommandBase::toJSON(catalog); });
    return columns;
}

void List::listRows(ExecutionContext& context, RowWriter<mapmaking::model::Catalog>& rows) {
    using mapmaking::api::BaseMapCatalogsApi;
    const auto client = apiclient::restClient<apiclient::MapProjectsClientFactory, BaseMapCatalogsApi>(context);
    const std::map<std::string, std::string> query{
        {"source", baseMapSource_.empty() ? AVAILABLE_BASE_MAP_SOURCES : baseMapSource_}};
    const auto page = BaseMapCatalogsApi::listBaseMaps.withQuery(client, query);
    if (!page || !page->items) return;
    for (const auto& catalog : *page->items) {
        if (FilterUtil::applyFilter(filter_, catalog.zri, catalog.name)) rows.add(catalog);
    }
}

}  // namespace ostrel::platform::cli::commands::map
