#pragma once

#include "platform/cli/apiclient/NamedInterface.h"
#include "platform/cli/flow/api/FlowInterface.h"
#include "platform/cli/flow/model/FlowDeploymentRecords.h"
#include "platform/cli/flow/model/FlowQueryResults.h"

namespace ostrel::platform::cli::flow::api {

// The undeployments of a flow version. A created undeployment carries the `versionId` and `undeploymentId` that its
// plan operations (FlowVersionUndeploymentPlansApi) and later reads name.
struct FlowVersionUndeploymentsApi : apiclient::NamedInterface<FlowInterface, "FlowVersionUndeploymentsApi"> {
    static constexpr const char* UNDEPLOYMENTS_PATH = "/flows/{flowZri}/versions/{flowVersionId}/undeployments";
    static constexpr const char* UNDEPLOYMENT_PATH =
        "/flows/{flowZri}/versions/{flowVersionId}/undeployments/{undeploymentId}";

    static inline const auto createFlowVersionUndeployment = writing.post<model::FlowUndeployment>(
        "createFlowVersionUndeployment", UNDEPLOYMENTS_PATH, path("flowZri"), path("flowVersionId"),
        body<model::FlowUndeploymentSettings>("FlowUndeploymentSettings"), xCorrelationID(), xRequestID());
    static inline const auto deleteFlowVersionUndeployment =
        reading.del("deleteFlowVersionUndeployment", UNDEPLOYMENT_PATH, path("flowZri"), path("flowVersionId"),
                    path("undeploymentId"), xCorrelationID(), xRequestID(), flag("force"));
    static inline const auto deleteFlowVersionUndeployments =
        reading.del("deleteFlowVersionUndeployments", UNDEPLOYMENTS_PATH, path("flowZri"), path("flowVersionId"),
                    xCorrelationID(), xRequestID(), flag("force"));
    static inline const auto flowVersionUndeploymentExists =
        reading.operation("HEAD", "flowVersionUndeploymentExists", UNDEPLOYMENT_PATH, path("flowZri"),
                          path("flowVersionId"), path("undeploymentId"), xCorrelationID(), xRequestID());
    static inline const auto getFlowVersionUndeployment = reading.get<model::FlowUndeployment>(
        "getFlowVersionUndeployment", UNDEPLOYMENT_PATH, path("flowZri"), path("flowVersionId"), path("undeploymentId"),
        xCorrelationID(), xRequestID());
    // `states` selects by plan state.
    static inline const auto getFlowVersionUndeployments = reading.get<model::FlowUndeploymentQueryResults>(
        "getFlowVersionUndeployments", UNDEPLOYMENTS_PATH, path("flowZri"), path("flowVersionId"), xCorrelationID(),
        xRequestID(), number("offset"), number("limit"), text("q"), text("sort"), text("states"));
};

}  // namespace ostrel::platform::cli::flow::api
