#pragma once

#include "platform/cli/apiclient/NamedInterface.h"
#include "platform/cli/flow/api/FlowInterface.h"
#include "platform/cli/flow/model/FlowQueryResults.h"
#include "platform/cli/flow/model/FlowRecords.h"

namespace ostrel::platform::cli::flow::api {

// Flows (built with FlowClientFactory). `flowExists` succeeds when the flow exists and fails (404) when not.
struct FlowsApi : apiclient::NamedInterface<FlowInterface, "FlowsApi"> {
    static inline const auto createFlow = writing.post<model::Flow>(
        "createFlow", "/flows", xCorrelationID(), xRequestID(), body<model::FlowCreateBody>("FlowCreateBody"));
    static inline const auto deleteFlow =
        reading.del("deleteFlow", "/flows/{flowZri}", path("flowZri"), xCorrelationID(), xRequestID(), flag("force"),
                    flag("removeResources"));
    static inline const auto deleteFlows =
        reading.del("deleteFlows", "/flows", xCorrelationID(), xRequestID(), flag("force"));
    static inline const auto flowExists =
        reading.operation("HEAD", "flowExists", "/flows/{flowZri}", path("flowZri"), xCorrelationID(), xRequestID());
    static inline const auto getFlow = reading.get<model::Flow>(
        "getFlow", "/flows/{flowZri}", path("flowZri"), xCorrelationID(), xRequestID(), flag("withLatestVersion"));
    static inline const auto getFlows =
        reading.get<model::FlowQueryResults>("getFlows", "/flows", xCorrelationID(), xRequestID(), number("offset"),
                                             number("limit"), text("q"), text("sort"), text("kind"));
    // Changes the name and description.
    static inline const auto updateFlow =
        writing.post<model::Flow>("updateFlow", "/flows/{flowZri}", path("flowZri"), xCorrelationID(), xRequestID(),
                                  body<model::FlowDetail>("FlowDetail"));
};

}  // namespace ostrel::platform::cli::flow::api
