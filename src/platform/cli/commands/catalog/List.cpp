#include "platform/cli/commands/catalog/List.h"

#include <algorithm>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/DataClientSettingsHelper.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/config/CatalogSerializer.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/facade/AdminApi.h"

namespace ostrel::platform::cli::commands::catalog {

namespace model = data::client::model;

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(filter_).arity(1).placeholder("filter").description("[filter]");
}

ClientConfigurationMode List::getClientConfigurationMode() const {
    return local_ ? ClientConfigurationMode::LOCAL_OFFLINE : ClientConfigurationMode::FAST_WARM_UP;
}

std::string List::getExtendedHelp() const {
    return std::string("Lists available catalogs ") + base::LINE_SEPARATOR +
           "[filter] Return a specific list of catalogs filtered by ZRI. Optional" + base::LINE_SEPARATOR +
           "Example: " + prefix() + " catalog list my-catalog";
}

boost::json::object List::executeJson(ExecutionContext& context) {
    model::ListCatalogsParams params;
    if (!filter_.empty()) params.query = filter_;
    std::vector<model::CatalogConfiguration> catalogs;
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
    std::stable_sort(catalogs.begin(), catalogs.end(),
                     [](const auto& a, const auto& b) { return a.zri.toString() < b.zri.toString(); });
    boost::json::array items;
    for (const auto& catalog : catalogs) items.push_back(config::CatalogSerializer::serializeCatalog(catalog));
    boost::json::object results;
    results["items"] = std::move(items);
    boost::json::object out;
    out["results"] = std::move(results);
    return out;
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    std::string out;
    bool any = false;
    for (const auto& item : ConsoleFormatHelper::resultItems(result)) {
        if (!item.is_object()) continue;
        out += format.formatZri(ConsoleFormatHelper::optString(item.as_object(), "zri")) + base::LINE_SEPARATOR;
        any = true;
    }
    if (any) {
        out += base::LINE_SEPARATOR;
        out += "Use " + format.bold(prefix() + " catalog show <catalog ZRI>") +
               " to display more information about a catalog";
    }
    return out;
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    std::string out;
    bool first = true;
    for (const auto& item : ConsoleFormatHelper::resultItems(result)) {
        if (!item.is_object()) continue;
        if (!first) out += base::LINE_SEPARATOR;
        out += ConsoleFormatHelper::optString(item.as_object(), "zri");
        first = false;
    }
    return out;
}

}  // namespace ostrel::platform::cli::commands::catalog
