#pragma once

#include <vector>

#include "platform/cli/pipeline/api/PipelineInterface.h"
#include "platform/cli/pipeline/model/RuntimeRecords.h"

namespace ostrel::platform::cli::pipeline::api {

// The snapshots of a pipeline's jobs. Their calls also name "Authorization" and "Authorization-Claims": the run's
// bearer token replaces whatever `authorization` gives, and an absent `authorizationClaims` leaves its header out.
struct SnapshotsApi : PipelineInterface {
    static inline const Headers SNAPSHOT_HEADERS{{"Accept", "application/json"},
                                                 {"X-Request-ID", "{xRequestID}"},
                                                 {"X-Correlation-ID", "{xCorrelationID}"},
                                                 {"Authorization", "{authorization}"},
                                                 {"Authorization-Claims", "{authorizationClaims}"}};
    static inline const Declare reading{"SnapshotsApi", SNAPSHOT_HEADERS};

    static inline const auto listSnapshots = reading.get<std::vector<model::Snapshot>>(
        "listSnapshots", "/v2/pipelines/{pipelineId}/snapshots", path("pipelineId"), requestId(), correlationId(),
        header("authorization"), header("authorizationClaims"));
    static inline const auto getSnapshot = reading.get<model::Snapshot>(
        "getSnapshot", "/v2/pipelines/{pipelineId}/snapshots/{snapshotId}", path("pipelineId"), uuidPath("snapshotId"),
        requestId(), correlationId(), header("authorization"), header("authorizationClaims"));
};

}  // namespace ostrel::platform::cli::pipeline::api
