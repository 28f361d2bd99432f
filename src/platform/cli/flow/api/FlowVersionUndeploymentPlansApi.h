#pragma once

#include "platform/cli/flow/api/FlowInterface.h"
#include "platform/cli/flow/model/FlowDeploymentRecords.h"

namespace ostrel::platform::cli::flow::api {

// The plan of a created undeployment: execute starts it, stop stops it.
struct FlowVersionUndeploymentPlansApi : FlowInterface {
    static inline const Declare reading{"FlowVersionUndeploymentPlansApi", READ};
    static constexpr const char* UNDEPLOYMENT_PATH =
        "/flows/{flowZri}/versions/{flowVersionId}/undeployments/{undeploymentId}";

    static inline const auto executeFlowVersionUndeployment =
        reading.post("executeFlowVersionUndeployment", std::string(UNDEPLOYMENT_PATH) + "/operations/execute",
                     path("flowZri"), path("flowVersionId"), path("undeploymentId"), xCorrelationID(), xRequestID());
    static inline const auto getFlowVersionUndeploymentStatus = reading.get<model::FlowUndeploymentStatus>(
        "getFlowVersionUndeploymentStatus", std::string(UNDEPLOYMENT_PATH) + "/status", path("flowZri"),
        path("flowVersionId"), path("undeploymentId"), xCorrelationID(), xRequestID());
    static inline const auto stopFlowVersionUndeployment =
        reading.post("stopFlowVersionUndeployment", std::string(UNDEPLOYMENT_PATH) + "/operations/stop",
                     path("flowZri"), path("flowVersionId"), path("undeploymentId"), xCorrelationID(), xRequestID());
};

}  // namespace ostrel::platform::cli::flow::api
