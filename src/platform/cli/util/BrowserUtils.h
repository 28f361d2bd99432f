#pragma once

#include <string>

namespace ostrel::platform::cli {

class ConsolePrinter;

class BrowserUtils {
public:
    // Opens an http or https address in the desktop browser. When the desktop can open addresses it prints
    // (verbose output only) "A browser page should be opened shortly. If the browser does not show up, manually
    // navigate to " + address and starts the desktop's opener with the address as its one argument, never through
    // a shell; otherwise, and for any other kind of address, it prints (through the run's console) the warning
    // "Cannot open browser. Manually navigate to " + address.
    static void openBrowser(const ConsolePrinter& console, const std::string& address);

    // Whether the address is an absolute http or https URL with a host.
    static bool isOpenableAddress(const std::string& address);
};

}  // namespace ostrel::platform::cli
