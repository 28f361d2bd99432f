#pragma once

#include <string_view>

namespace ostrel::platform::cli {

enum class ClientConfigurationMode { PERFORMANCE, FAST_WARM_UP, LOCAL_ONLINE, LOCAL_OFFLINE };

inline std::string_view toString(ClientConfigurationMode mode) {
    switch (mode) {
        case ClientConfigurationMode::PERFORMANCE: return "performance";
        case ClientConfigurationMode::FAST_WARM_UP: return "fast-warm-up";
        case ClientConfigurationMode::LOCAL_ONLINE: return "local-online";
        case ClientConfigurationMode::LOCAL_OFFLINE: return "local-offline";
    }
    return "fast-warm-up";
}

}  // namespace ostrel::platform::cli
