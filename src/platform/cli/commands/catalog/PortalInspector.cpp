#include "platform/cli/commands/catalog/PortalInspector.h"

#include <stdexcept>

#include "base/text/PercentEncoding.h"
#include "platform/cli/util/PortalUtils.h"

namespace ostrel::platform::cli::commands::catalog {

PortalInspector::PortalInspector(std::string environment, zri::ZRI catalog, std::optional<std::string> layer,
                                 BrowserOpener opener)
    : environment_(std::move(environment)),
      catalog_(std::move(catalog)),
      layer_(std::move(layer)),
      opener_(std::move(opener)) {
    if (!opener_) throw std::invalid_argument("The browser opener is missing");
}

std::string PortalInspector::portalAddress(const std::string& environment, const zri::ZRI& catalog,
                                           const std::optional<std::string>& layer) {
    const auto portal = PortalUtils::getPortalUrl(environment);
    if (!portal) throw std::runtime_error("No portal is known for the partition " + environment);
    // The resource name keeps its ":" separators; anything else outside the unreserved characters is escaped.
    std::string address = *portal + "data/" + base::text::percentEncode(catalog.toString(), "-._~:");
    if (layer) address += "/" + base::text::percentEncode(*layer) + "/inspect";
    return address;
}

void PortalInspector::inspect() {
    opener_(portalAddress(environment_, catalog_, layer_));
}

}  // namespace ostrel::platform::cli::commands::catalog
