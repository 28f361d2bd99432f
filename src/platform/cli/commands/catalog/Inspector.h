#pragma once

#include <functional>
#include <string>

namespace ostrel::platform::cli::commands::catalog {

// Opens an address in the desktop browser; the commands use BrowserUtils::openBrowser, tests record the address.
using BrowserOpener = std::function<void(const std::string& address)>;

// One way of opening an inspector on a catalog or one of its layers: the platform portal or the local web app.
class Inspector {
public:
    virtual ~Inspector() = default;
    // Opens the inspector; the local inspector returns only when the local data service has ended.
    virtual void inspect() = 0;
};

}  // namespace ostrel::platform::cli::commands::catalog
