#pragma once

#include "platform/cli/flow/api/FlowInterface.h"
#include "platform/cli/flow/model/FlowDeploymentRecords.h"

namespace ostrel::platform::cli::flow::api {

// The plan of a created deployment: execute starts it, stop stops it, revoke withdraws it.
struct FlowVersionDeploymentPlansApi : FlowInterface {
    static inline const Declare reading{"FlowVersionDeploymentPlansApi", READ};
    static constexpr const char* DEPLOYMENT_PATH =
        "/flows/{flowZri}/versions/{flowVersionId}/deployments/{deploymentId}";

    static inline const auto executeFlowVersionDeployment =
        reading.post("executeFlowVersionDeployment", std::string(DEPLOYMENT_PATH) + "/operations/execute",
                     path("flowZri"), path("flowVersionId"), path("deploymentId"), xCorrelationID(), xRequestID());
    static inline const auto getFlowVersionDeploymentStatus = reading.get<model::FlowDeploymentStatus>(
        "getFlowVersionDeploymentStatus", std::string(DEPLOYMENT_PATH) + "/status", path("flowZri"),
        path("flowVersionId"), path("deploymentId"), xCorrelationID(), xRequestID());
    static inline const auto revokeFlowVersionDeployment =
        reading.post("revokeFlowVersionDeployment", std::string(DEPLOYMENT_PATH) + "/operations/revoke",
                     path("flowZri"), path("flowVersionId"), path("deploymentId"), xCorrelationID(), xRequestID());
    static inline const auto stopFlowVersionDeployment =
        reading.post("stopFlowVersionDeployment", std::string(DEPLOYMENT_PATH) + "/operations/stop", path("flowZri"),
                     path("flowVersionId"), path("deploymentId"), xCorrelationID(), xRequestID());
};

}  // namespace ostrel::platform::cli::flow::api
