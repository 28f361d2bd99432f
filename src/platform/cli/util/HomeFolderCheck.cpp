#include "platform/cli/util/HomeFolderCheck.h"

#include <stdexcept>

#include "base/fs/WritableFolder.h"
#include "base/sys/System.h"
#include "base/text/Text.h"
#include "platform/cli/util/ConsolePrinter.h"

namespace ostrel::platform::cli {

std::string runningOsName() {
    const auto name = base::sys::osName();
    return name ? name->name : std::string();
}

bool isWindowsName(const std::string& osName) {
    return base::text::startsWithIgnoreCase(osName, "Windows");
}

void requireWritableOnWindows(const std::filesystem::path& folder, const std::string& osName,
                              const ConsolePrinter& console, const std::string& failure) {
    if (!isWindowsName(osName) || base::fs::canWriteInFolder(folder)) return;
    console.printWarning("Cannot write to the QEV CLI home folder. Try running the command prompt as administrator");
    throw std::runtime_error(failure);
}

}  // namespace ostrel::platform::cli
