#pragma once

#include "platform/cli/apiclient/NamedInterface.h"
#include "platform/cli/flow/api/FlowInterface.h"
#include "platform/cli/flow/model/FlowDeploymentRecords.h"
#include "platform/cli/flow/model/FlowQueryResults.h"

namespace ostrel::platform::cli::flow::api {

// The deployments of a flow version. A created deployment carries the `versionId` and `deploymentId` that its plan
// operations (FlowVersionDeploymentPlansApi) and later reads name.
struct FlowVersionDeploymentsApi : apiclient::NamedInterface<FlowInterface, "FlowVersionDeploymentsApi"> {
    static constexpr const char* DEPLOYMENTS_PATH = "/flows/{flowZri}/versions/{flowVersionId}/deployments";
    static constexpr const char* DEPLOYMENT_PATH =
        "/flows/{flowZri}/versions/{flowVersionId}/deployments/{deploymentId}";

    static inline const auto createFlowVersionDeployment = writing.post<model::FlowDeployment>(
        "createFlowVersionDeployment", DEPLOYMENTS_PATH, path("flowZri"), path("flowVersionId"),
        body<model::FlowDeploymentSettings>("FlowDeploymentSettings"), xCorrelationID(), xRequestID());
    static inline const auto deleteFlowVersionDeployment =
        reading.del("deleteFlowVersionDeployment", DEPLOYMENT_PATH, path("flowZri"), path("flowVersionId"),
                    path("deploymentId"), xCorrelationID(), xRequestID(), flag("force"));
    static inline const auto deleteFlowVersionDeployments =
        reading.del("deleteFlowVersionDeployments", DEPLOYMENTS_PATH, path("flowZri"), path("flowVersionId"),
                    xCorrelationID(), xRequestID(), flag("force"));
    static inline const auto flowVersionDeploymentExists =
        reading.operation("HEAD", "flowVersionDeploymentExists", DEPLOYMENT_PATH, path("flowZri"),
                          path("flowVersionId"), path("deploymentId"), xCorrelationID(), xRequestID());
    static inline const auto getFlowVersionDeployment =
        reading.get<model::FlowDeployment>("getFlowVersionDeployment", DEPLOYMENT_PATH, path("flowZri"),
                                           path("flowVersionId"), path("deploymentId"), xCorrelationID(), xRequestID());
    // `states` selects by plan state.
    static inline const auto getFlowVersionDeployments = reading.get<model::FlowDeploymentQueryResults>(
        "getFlowVersionDeployments", DEPLOYMENTS_PATH, path("flowZri"), path("flowVersionId"), xCorrelationID(),
        xRequestID(), number("offset"), number("limit"), text("q"), text("sort"), text("states"));
};

}  // namespace ostrel::platform::cli::flow::api
