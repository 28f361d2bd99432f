#pragma once

#include "platform/cli/apiclient/NamedInterface.h"
#include "platform/cli/flow/api/FlowInterface.h"
#include "platform/cli/flow/model/FlowQueryResults.h"
#include "platform/cli/flow/model/FlowRecords.h"

namespace ostrel::platform::cli::flow::api {

// The versions of a flow; a version id is a decimal number or "latest".
struct FlowVersionsApi : apiclient::NamedInterface<FlowInterface, "FlowVersionsApi"> {
    static constexpr const char* VERSIONS_PATH = "/flows/{flowZri}/versions";
    static constexpr const char* VERSION_PATH = "/flows/{flowZri}/versions/{flowVersionId}";

    static inline const auto deleteFlowVersion =
        reading.del("deleteFlowVersion", VERSION_PATH, path("flowZri"), path("flowVersionId"), xCorrelationID(),
                    xRequestID(), flag("force"), flag("removeResources"));
    static inline const auto deleteFlowVersions =
        reading.del("deleteFlowVersions", VERSIONS_PATH, path("flowZri"), xCorrelationID(), xRequestID(), flag("force"),
                    flag("removeResources"));
    static inline const auto flowVersionExists =
        reading.operation("HEAD", "flowVersionExists", VERSION_PATH, path("flowZri"), path("flowVersionId"),
                          xCorrelationID(), xRequestID());
    static inline const auto getFlowVersion = reading.get<model::Flow>(
        "getFlowVersion", VERSION_PATH, path("flowZri"), path("flowVersionId"), xCorrelationID(), xRequestID());
    static inline const auto getFlowVersions = reading.get<model::FlowVersionQueryResults>(
        "getFlowVersions", VERSIONS_PATH, path("flowZri"), xCorrelationID(), xRequestID(), number("offset"),
        number("limit"), text("q"), text("sort"), flag("deployed"), flag("withDeployments"), flag("undeployed"),
        flag("withUndeployments"), flag("withOperations"));
    static inline const auto updateFlowVersion =
        writing.post<model::Flow>("updateFlowVersion", VERSION_PATH, path("flowZri"), path("flowVersionId"),
                                  xCorrelationID(), xRequestID(), body<model::FlowUpdateBody>("FlowUpdateBody"));
    // Adds a new latest version from the body.
    static inline const auto updateLatestFlowVersion =
        writing.post<model::Flow>("updateLatestFlowVersion", VERSIONS_PATH, path("flowZri"), xCorrelationID(),
                                  xRequestID(), body<model::FlowUpdateBody>("FlowUpdateBody"));
};

}  // namespace ostrel::platform::cli::flow::api
