#pragma once

#include "base/text/EnumText.h"

namespace ostrel::platform::cli {

BOOST_DEFINE_ENUM_CLASS(ClientConfigurationMode, PERFORMANCE, FAST_WARM_UP, LOCAL_ONLINE, LOCAL_OFFLINE)
constexpr auto enumWireTexts(ClientConfigurationMode) {
    return base::text::wireTextsInOrder<ClientConfigurationMode>(
        {"performance", "fast-warm-up", "local-online", "local-offline"});
}

}  // namespace ostrel::platform::cli
