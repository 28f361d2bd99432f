#pragma once

#include "platform/data/local/common/server/ServerErrors.h"

namespace ostrel::platform::data::local::dataservice::server::artifact {

// The refusal of the platform operations that the local service does not emulate (answered 501).
struct MissingFeatures {
    static constexpr const char* Message = "This feature is not supported by the Local Data API";

    [[noreturn]] static void missingFeature() { throw common::server::NotImplementedException(Message); }
};

}  // namespace ostrel::platform::data::local::dataservice::server::artifact
