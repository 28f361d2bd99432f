#include "platform/cli/AppInfo.h"

#ifndef QEV_VERSION_NUMBER
#define QEV_VERSION_NUMBER "0.0.0"
#endif
#ifndef QEV_BUILD_ID
#define QEV_BUILD_ID "local"
#endif

namespace ostrel::platform::cli {

std::string AppInfo::getVersionNumber() {
    return QEV_VERSION_NUMBER;
}

std::string AppInfo::getVersion() {
    return getVersionNumber() + "(" + QEV_BUILD_ID + ")";
}

std::string AppInfo::getUserAgent() {
    return "QEV CLI " + getVersion();
}

}  // namespace ostrel::platform::cli
