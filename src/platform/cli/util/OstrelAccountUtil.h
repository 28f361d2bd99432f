#pragma once

#include <string>

#include "platform/cli/util/UUIDUtil.h"

namespace ostrel::platform::cli {

class OstrelAccountUtil {
public:
    // "REQ-" followed by a new random UUID.
    static std::string getRequestId() { return "REQ-" + UUIDUtil::randomUUID(); }
};

}  // namespace ostrel::platform::cli
