#include "platform/cli/commands/version/VersionServices.h"

#include "base/sys/Process.h"
#include "base/sys/System.h"
#include "platform/cli/AppInfo.h"
#include "platform/cli/util/ToggleUtil.h"

namespace ostrel::platform::cli::commands::version {

VersionServices VersionServices::production() {
    VersionServices services;
    services.updateDisabled = [] { return ToggleUtil::isActive(ToggleUtil::VERSION_UPDATE); };
    services.versionNumber = [] { return AppInfo::getVersionNumber(); };
    services.version = [] { return AppInfo::getVersion(); };
    services.programFile = [] { return base::sys::currentExecutable(); };
    services.osName = [] {
        const auto name = base::sys::osName();
        return name ? name->name : std::string();
    };
    services.launch = [](const std::vector<std::string>& argv) { base::sys::spawnDetached(argv); };
    return services;
}

}  // namespace ostrel::platform::cli::commands::version
