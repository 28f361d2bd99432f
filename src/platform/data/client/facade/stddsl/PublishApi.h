#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/client/facade/PublishApi.h"

namespace ostrel::platform::data::client::facade::stddsl {

// The blocking publish interface of one catalog for the commands: each operation checks its arguments on the
// caller's thread, calls the core interface and waits for its future; the core failure is thrown unchanged. The
// records are the core ones, so a caller's commit partitions go through as they are.
class PublishApi {
public:
    explicit PublishApi(std::shared_ptr<facade::PublishApi> delegate);

    // A whole batch publication; `partitions` is pulled as the upload runs. Throws std::invalid_argument
    // "requirement failed: partitions cannot be null" for a null stream.
    void publishBatch2(std::optional<std::int64_t> baseVersion, std::optional<std::vector<std::string>> layerIds,
                       std::vector<model::VersionDependency> dependencies,
                       std::shared_ptr<CommitPartitionSource> partitions);
    void publishBatch2(std::optional<std::int64_t> baseVersion, std::optional<std::vector<std::string>> layerIds,
                       std::vector<model::VersionDependency> dependencies, std::vector<CommitPartition> partitions);

    void publishIndex(const std::string& layer, std::shared_ptr<CommitPartitionSource> partitions);
    void publishIndex(const std::string& layer, std::vector<CommitPartition> partitions);
    // The id of the delete request, for the query interface's status of index deletions.
    std::string deleteIndex(const std::string& layer, const std::string& queryString);
    // std::invalid_argument "requirement failed: version must not be less than 0" for a negative version.
    void setMinimumVersion(std::int64_t minimumVersion);
    geojson::FeatureCollection deleteFeatures(const std::string& layer, const std::vector<std::string>& ids);

    const std::shared_ptr<facade::PublishApi>& delegate() const { return delegate_; }

private:
    std::shared_ptr<facade::PublishApi> delegate_;
};

}  // namespace ostrel::platform::data::client::facade::stddsl
