#include "platform/cli/commands/catalog/LocalInspector.h"

#include <boost/url/parse.hpp>
#include <stdexcept>

#include "base/text/PercentEncoding.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/util/ConsolePrinter.h"
#include "platform/data/local/common/server/ServerBase.h"
#include "platform/data/local/dataservice/server/LocalDataService.h"
#include "platform/data/local/dataservice/server/LocalDataServiceConfig.h"

namespace ostrel::platform::cli::commands::catalog {

LocalInspector::LocalInspector(std::shared_ptr<data::local::common::server::ServerBase> service,
                               std::string environment, std::optional<zri::ZRI> catalog,
                               std::optional<std::string> layer, const ConsolePrinter& console, BrowserOpener opener,
                               QueryParameters extraQuery)
    : service_(std::move(service)),
      environment_(std::move(environment)),
      catalog_(std::move(catalog)),
      layer_(std::move(layer)),
      console_(console),
      opener_(std::move(opener)),
      extraQuery_(std::move(extraQuery)) {
    if (!service_) throw std::invalid_argument("The local data service is missing");
    if (!opener_) throw std::invalid_argument("The browser opener is missing");
}

std::string LocalInspector::inspectorAddress(const std::string& baseUrl, const std::string& environment,
                                             const std::optional<zri::ZRI>& catalog,
                                             const std::optional<std::string>& layer,
                                             const QueryParameters& extraQuery) {
    using base::text::percentEncode;
    std::string address = baseUrl + "/inspector/?environment=" + percentEncode(environment);
    if (catalog) address += "&zri0=" + percentEncode(catalog->toString());
    if (layer) address += "&layer0=" + percentEncode(*layer);
    for (const auto& parameter : extraQuery) {
        address += "&" + percentEncode(parameter.first) + "=" + percentEncode(parameter.second);
    }
    return address;
}

std::shared_ptr<data::local::common::server::ServerBase> LocalInspector::runningService(ExecutionContext& context) {
    return context.supplyAndStartLocalDataService();
}

LocalInspector::QueryParameters LocalInspector::launchParameters(ExecutionContext& context) {
    return context.supplyAndStartLocalDataService()->inspectorLaunchParameters();
}

void LocalInspector::inspect() {
    const std::string baseUrl = service_->url();
    const auto parsed = boost::urls::parse_absolute_uri(baseUrl);
    if (!parsed || !data::local::dataservice::server::LocalDataServiceConfig::isLoopbackHost(parsed->host())) {
        throw std::runtime_error("The local inspector needs the local data service on a loopback address, not " +
                                 baseUrl);
    }
    opener_(inspectorAddress(baseUrl, environment_, catalog_, layer_, extraQuery_));
    console_.printDefault("Press CTRL-C to stop the local inspector...");
    service_->join();
}

}  // namespace ostrel::platform::cli::commands::catalog
