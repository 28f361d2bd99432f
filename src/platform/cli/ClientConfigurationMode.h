#pragma once

#include "base/text/EnumText.h"

namespace ostrel::platform::cli {

enum class ClientConfigurationMode { PERFORMANCE, FAST_WARM_UP, LOCAL_ONLINE, LOCAL_OFFLINE };
BOOST_DESCRIBE_ENUM(ClientConfigurationMode, PERFORMANCE, FAST_WARM_UP, LOCAL_ONLINE, LOCAL_OFFLINE)
constexpr auto enumWireTexts(ClientConfigurationMode) {
    using M = ClientConfigurationMode;
    return base::text::wireTexts<M>({{M::PERFORMANCE, "performance"},
                                     {M::FAST_WARM_UP, "fast-warm-up"},
                                     {M::LOCAL_ONLINE, "local-online"},
                                     {M::LOCAL_OFFLINE, "local-offline"}});
}

}  // namespace ostrel::platform::cli
