#include "platform/cli/commands/catalog/List.h"

#include <algorithm>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/config/CatalogSerializer.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/facade/AdminApi.h"
#include "platform/data/local/common/db/Mount.h"
#include "platform/data/local/dataservice/server/LocalDataService.h"

namespace ostrel::platform::cli::commands::catalog {

namespace model = data::client::model;
using model::CatalogConfiguration;

List::List(bool local)
    : CsvCommand({.scope = ScopeFeature::OPTION, .json = true}),
      local_(local),
      columns_(Columns<CatalogConfiguration>()
                   .column("ZRI", "zri", [](const CatalogConfiguration& catalog) { return catalog.zri.toString(); })
                   .lines([](const CatalogConfiguration& catalog, const ConsoleFormatHelper& format) {
                       return format.formatZri(catalog.zri.toString());
                   })
                   .footer([this](const ListingFrame& frame) -> std::vector<std::string> {
                       return {"", hintLine(frame.format, prefix() + " catalog show <catalog ZRI>",
                                            "to display more information about a catalog")};
                   })
                   .jsonWithin({"results"})
                   .rowJson([](const CatalogConfiguration& catalog) -> boost::json::value {
                       return config::CatalogSerializer::serializeCatalog(catalog);
                   })) {}

void List::declareOptions(CommandOptions& options) {
    declareOptionalParameter(options, filter_, "filter");
}

ClientConfigurationMode List::getClientConfigurationMode() const {
    return local_ ? ClientConfigurationMode::LOCAL_OFFLINE : ClientConfigurationMode::FAST_WARM_UP;
}

std::string List::getExtendedHelp() const {
    return std::string("Lists available catalogs ") + base::LINE_SEPARATOR +
           "[filter] Return a specific list of catalogs filtered by ZRI. Optional" + base::LINE_SEPARATOR +
           "Example: " + prefix() + " catalog list my-catalog";
}

void List::listRows(ExecutionContext& context, RowWriter<CatalogConfiguration>& rows) {
    model::ListCatalogsParams params;
    if (!filter_.empty()) params.query = filter_;
    std::vector<CatalogConfiguration> catalogs;
    try {
        const auto adminApi = DataClientSettingsHelper::adminApi(context);
        const auto source = adminApi->listCatalogs(params).get();
        while (source) {
            auto next = source->next();
            if (!next) break;
            catalogs.push_back(std::move(*next));
        }
    } catch (...) {
        std::throw_with_nested(std::runtime_error("Failed to get list of catalogs. " +
                                                  data::client::ExceptionUtils::getMessage(std::current_exception())));
    }
    // Catalog files the local service could not open are not listed: each says why, on standard error.
    if (local_ && context.localDataService()) {
        for (const auto& [id, reason] : context.localDataService()->refusedCatalogs()) {
            context.console().printWarningToStderr(data::local::common::db::MountRefused(id, reason).what());
        }
    }
    // Sorted by the resource names' texts, so the listing waits for the last page.
    std::stable_sort(catalogs.begin(), catalogs.end(),
                     [](const auto& a, const auto& b) { return a.zri.toString() < b.zri.toString(); });
    rows.addAll(catalogs);
}

}  // namespace ostrel::platform::cli::commands::catalog
