#include "platform/cli/util/BrowserUtils.h"

#include <boost/url/parse.hpp>

#include "base/console/Desktop.h"
#include "platform/cli/util/ConsolePrinter.h"

namespace ostrel::platform::cli {

bool BrowserUtils::isOpenableAddress(const std::string& address) {
    auto url = boost::urls::parse_absolute_uri(address);
    if (!url) return false;
    auto scheme = url->scheme_id();
    return (scheme == boost::urls::scheme::http || scheme == boost::urls::scheme::https) && url->has_authority() &&
           !url->host().empty();
}

void BrowserUtils::openBrowser(const ConsolePrinter& console, const std::string& address) {
    if (isOpenableAddress(address) && base::console::openWithDesktop(address)) {
        console.printDefault(
            "A browser page should be opened shortly. If the browser does not show up, manually navigate to " +
            address);
        return;
    }
    console.printWarning("Cannot open browser. Manually navigate to " + address);
}

}  // namespace ostrel::platform::cli
