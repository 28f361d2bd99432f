#pragma once

#include "platform/cli/apiclient/NamedInterface.h"
#include "platform/cli/flow/api/FlowInterface.h"
#include "platform/cli/flow/model/FlowPatternRecords.h"
#include "platform/cli/flow/model/FlowQueryResults.h"

namespace ostrel::platform::cli::flow::api {

// Flow patterns. `linkable` lists only the patterns that can be linked.
struct FlowPatternsApi : apiclient::NamedInterface<FlowInterface, "FlowPatternsApi"> {
    static inline const auto createFlowPattern = writing.post<model::FlowPattern>(
        "createFlowPattern", "/patterns", body<model::FlowPatternCreateBody>("FlowPatternCreateBody"), xCorrelationID(),
        xRequestID());
    static inline const auto deleteFlowPattern =
        reading.del("deleteFlowPattern", "/patterns/{patternZri}", path("patternZri"), xCorrelationID(), xRequestID(),
                    flag("force"));
    static inline const auto deleteFlowPatterns =
        reading.del("deleteFlowPatterns", "/patterns", xCorrelationID(), xRequestID(), flag("force"));
    static inline const auto flowPatternExists = reading.operation(
        "HEAD", "flowPatternExists", "/patterns/{patternZri}", path("patternZri"), xCorrelationID(), xRequestID());
    static inline const auto getFlowPattern =
        reading.get<model::FlowPattern>("getFlowPattern", "/patterns/{patternZri}", path("patternZri"),
                                        xCorrelationID(), xRequestID(), flag("withLatestVersion"));
    static inline const auto getFlowPatterns = reading.get<model::FlowPatternQueryResults>(
        "getFlowPatterns", "/patterns", xCorrelationID(), xRequestID(), number("offset"), number("limit"), text("q"),
        text("sort"), text("kind"), flag("linkable"));
    // Changes the name and description.
    static inline const auto updateFlowPattern = writing.post<model::FlowPattern>(
        "updateFlowPattern", "/patterns/{patternZri}", path("patternZri"),
        body<model::FlowPatternDetail>("FlowPatternDetail"), xCorrelationID(), xRequestID());
};

}  // namespace ostrel::platform::cli::flow::api
