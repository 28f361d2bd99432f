#pragma once

#include <string>

#include "platform/cli/apiclient/NamedInterface.h"
#include "platform/cli/flow/api/FlowInterface.h"
#include "platform/cli/flow/model/FlowPatternRecords.h"
#include "platform/cli/flow/model/FlowQueryResults.h"

namespace ostrel::platform::cli::flow::api {

// The versions of a flow pattern; a version id is a decimal number or "latest".
struct FlowPatternVersionsApi : apiclient::NamedInterface<FlowInterface, "FlowPatternVersionsApi"> {
    static constexpr const char* VERSIONS_PATH = "/patterns/{patternZri}/versions";
    static constexpr const char* VERSION_PATH = "/patterns/{patternZri}/versions/{patternVersionId}";

    // The query of the map form of getFlowPatternVersions.
    class GetFlowPatternVersionsQueryParams : public QueryMap {
    public:
        // The sort order ("version:desc"), encoded once here.
        GetFlowPatternVersionsQueryParams& sort(const std::string& order) {
            (*this)["sort"] = EncodingUtils::encode(order).value_or("");
            return *this;
        }
    };

    static inline const auto deleteFlowPatternVersion =
        reading.del("deleteFlowPatternVersion", VERSION_PATH, path("patternZri"), path("patternVersionId"),
                    xCorrelationID(), xRequestID(), flag("force"));
    static inline const auto deleteFlowPatternVersions = reading.del(
        "deleteFlowPatternVersions", VERSIONS_PATH, path("patternZri"), xCorrelationID(), xRequestID(), flag("force"));
    static inline const auto flowPatternVersionExists =
        reading.operation("HEAD", "flowPatternVersionExists", VERSION_PATH, path("patternZri"),
                          path("patternVersionId"), xCorrelationID(), xRequestID());
    static inline const auto getFlowPatternVersion =
        reading.get<model::FlowPattern>("getFlowPatternVersion", VERSION_PATH, path("patternZri"),
                                        path("patternVersionId"), xCorrelationID(), xRequestID());
    static inline const auto getFlowPatternVersions = reading.get<model::FlowPatternVersionQueryResults>(
        "getFlowPatternVersions", VERSIONS_PATH, path("patternZri"), xCorrelationID(), xRequestID(), number("offset"),
        number("limit"), text("q"), text("sort"));
    static inline const auto updateFlowPatternVersion = writing.post<model::FlowPattern>(
        "updateFlowPatternVersion", VERSION_PATH, path("patternZri"), path("patternVersionId"), xCorrelationID(),
        xRequestID(), body<model::FlowPatternUpdateBody>("FlowPatternUpdateBody"));
    // Adds a new latest version from the body.
    static inline const auto updateLatestFlowPatternVersion = writing.post<model::FlowPattern>(
        "updateLatestFlowPatternVersion", VERSIONS_PATH, path("patternZri"),
        body<model::FlowPatternUpdateBody>("FlowPatternUpdateBody"), xCorrelationID(), xRequestID());
};

}  // namespace ostrel::platform::cli::flow::api
