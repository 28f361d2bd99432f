/*
 * Turns the asynchronous core publish interface into plain blocking calls. Each operation starts
 * the core call and then waits on its future, so it returns or throws only once the core has
 * settled the work. The overloads that take a vector wrap it in a source and go through the stream
 * overloads, which keeps the null check and the core call in one place. The client's factory
 * method at the end wraps a core interface in this type.
 */
#include "platform/data/client/facade/stddsl/PublishApi.h"

#include <stdexcept>
#include <utility>

#include "platform/data/client/facade/stddsl/DataClient.h"

namespace ostrel::platform::data::client::facade::stddsl {

namespace {

void requireDsl(bool condition, const std::string& text) {
    if (!condition) throw std::invalid_argument("requirement failed: " + text);
}

}  // namespace

PublishApi::PublishApi(std::shared_ptr<facade::PublishApi> delegate) : delegate_(std::move(delegate)) {
    // The member is tested because the parameter has already been moved from.
    requireDsl(delegate_ != nullptr, "delegate cannot be null");
}

void PublishApi::publishBatch2(std::optional<std::int64_t> baseVersion,
                               std::optional<std::vector<std::string>> layerIds,
                               std::vector<model::VersionDependency> dependencies,
                               std::shared_ptr<CommitPartitionSource> partitions) {
    requireDsl(partitions != nullptr, "partitions cannot be null");
    // No time limit is passed to the wait, so a long upload holds the caller until it ends.
    delegate_->publishBatch2(baseVersion, std::move(layerIds), std::move(dependencies), std::move(partitions)).get();
}

void PublishApi::publishBatch2(std::optional<std::int64_t> baseVersion,
                               std::optional<std::vector<std::string>> layerIds,
                               std::vector<model::VersionDependency> dependencies,
                               std::vector<CommitPartition> partitions) {
    // The shared pointer argument selects the stream overload, so this does not call itself. An
    // empty vector still gives a non-null source and passes the check there.
    publishBatch2(baseVersion, std::move(layerIds), std::move(dependencies),
                  std::make_shared<CommitPartitionList>(std::move(partitions)));
}

void PublishApi::publishIndex(const std::string& layer, std::shared_ptr<CommitPartitionSource> partitions) {
    requireDsl(partitions != nullptr, "partitions cannot be null");
    delegate_->publishIndex(layer, std::move(partitions)).get();
}

void PublishApi::publishIndex(const std::string& layer, std::vector<CommitPartition> partitions) {
    publishIndex(layer, std::make_shared<CommitPartitionList>(std::move(partitions)));
}

std::string PublishApi::deleteIndex(const std::string& layer, const std::string& queryString) {
    return delegate_->deleteIndex(layer, queryString).get();
}

void PublishApi::setMinimumVersion(std::int64_t minimumVersion) {
    // Version 0 is accepted; -1 is refused before the core is called.
    requireDsl(minimumVersion >= 0, "version must not be less than 0");
    delegate_->setMinimumVersion(minimumVersion).get();
}

geojson::FeatureCollection PublishApi::deleteFeatures(const std::string& layer, const std::vector<std::string>& ids) {
    return delegate_->deleteFeatures(layer, ids, std::nullopt).get();
}

std::shared_ptr<PublishApi> DataClient::publishApi(const zri::ZRI& catalog, const Settings& settings) {
    // Each call makes a new wrapper, and its constructor refuses a null core interface.
    return std::make_shared<PublishApi>(delegate_.publishApi(catalog, settings));
}

}  // namespace ostrel::platform::data::client::facade::stddsl
