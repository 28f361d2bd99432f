#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/json/JsonRecords.h"
#include "base/json/JsonWriter.h"
#include "platform/cli/apiclient/RestInterface.h"
#include "platform/cli/flow/ApiClient.h"

namespace ostrel::platform::cli::flow::api {

// What the interfaces of the flow service share: every request names the caller's correlation and request
// identifiers in "X-Correlation-ID" and "X-Request-ID" (an absent one leaves its header out); a path value is sent
// as one percent-encoded segment, so that a resource name can never reach another path.
struct FlowInterface : apiclient::RestInterface {
    static inline const Headers& READ = READ_WITH_CALL_IDS;
    static inline const Headers& WRITE = WRITE_WITH_CALL_IDS;

    static constexpr apiclient::HeaderParam xCorrelationID() { return header("xCorrelationID"); }
    static constexpr apiclient::HeaderParam xRequestID() { return header("xRequestID"); }
    template <class Record>
    static constexpr apiclient::OrderedBodyParam<Record> body(std::string_view recordName) {
        return orderedBody<Record>(recordName);
    }
};

}  // namespace ostrel::platform::cli::flow::api
