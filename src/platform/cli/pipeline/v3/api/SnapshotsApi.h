#pragma once

#include "platform/cli/pipeline/v3/api/ApiClient.h"
#include "platform/cli/pipeline/v3/model/RuntimeRecords.h"

namespace ostrel::platform::cli::pipeline::v3::api {

// The snapshots taken of a pipeline.
struct SnapshotsApi : ApiClient::Api {
    static inline const Declare declare{"SnapshotsApi", READ};

    static inline const auto getSnapshot =
        declare.get<model::Snapshot>("getSnapshot", "/pipelines/{pipelineZri}/snapshots/{snapshotId}",
                                     path("pipelineZri"), path("snapshotId"), requestId());
    static inline const auto listSnapshots =
        declare.get<model::SnapshotList>("listSnapshots", "/pipelines/{pipelineZri}/snapshots", path("pipelineZri"),
                                         requestId(), text("pageToken"), number("pageSize"));
};

}  // namespace ostrel::platform::cli::pipeline::v3::api
