#include "platform/cli/commands/version/VersionServices.h"

#include "base/sys/Process.h"
#include "platform/cli/AppInfo.h"
#include "platform/cli/util/HomeFolderCheck.h"
#include "platform/cli/util/ToggleUtil.h"

namespace ostrel::platform::cli::commands::version {

VersionServices VersionServices::production() {
    VersionServices services;
    services.updateDisabled = [] { return ToggleUtil::isActive(ToggleUtil::VERSION_UPDATE); };
    services.versionNumber = [] { return AppInfo::getVersionNumber(); };
    services.version = [] { return AppInfo::getVersion(); };
    services.programFile = [] { return base::sys::currentExecutable(); };
    services.osName = [] { return runningOsName(); };
    services.launch = [](const std::vector<std::string>& argv,
                         const std::vector<std::pair<std::string, std::string>>& environment) {
        base::sys::spawnDetached(argv, environment);
    };
    return services;
}

}  // namespace ostrel::platform::cli::commands::version
