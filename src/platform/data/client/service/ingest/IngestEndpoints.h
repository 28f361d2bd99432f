/*
 * Describes the partition upload as a request value: the path is fixed at construction, while the
 * JSON body is marshalled anew from the stored partitions on each request for the entity.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/data/client/http/Endpoint.h"
#include "platform/data/client/http/UriUtils.h"
#include "platform/data/client/json/PublishPartitionJson.h"
#include "platform/data/client/model/PublishPartition.h"

// The request record of the ingest API v1, relative to the catalog's ingest base URL.
namespace ostrel::platform::data::client::service::ingest {

// POST "/layers/<layer>/partitions" with the partition list of a publication upload.
class UploadPartitions final : public RestEndpoint {
public:
    // Members are initialized in declaration order, so layerId_ already holds the moved id when
    // path_ is built from it. Keep path_ declared after layerId_.
    UploadPartitions(std::string layerId, std::vector<model::PublishPartition> partitions)
        : layerId_(std::move(layerId)),
          partitions_(std::move(partitions)),
          path_("/layers/" + UriUtils::pathSegment(layerId_) + "/partitions") {}
    const ApiType& apiType() const override { return ApiType::IngestApiType; }
    std::string method() const override { return "POST"; }
    std::string path() const override { return path_; }
    QueryMap query() const override { return {}; }
    std::optional<HttpEntity> httpEntity() const override {
        return HttpEntity{std::string("application/json"), PublishPartitionJson::marshal(partitions_)};
    }
    // Gives the count instead of the partitions: layer "a" with 3 partitions reads
    // "UploadPartitions(a,3 partitions)".
    std::string toString() const override {
        return "UploadPartitions(" + layerId_ + "," + std::to_string(partitions_.size()) + " partitions)";
    }

private:
    std::string layerId_;
    std::vector<model::PublishPartition> partitions_;
    std::string path_;
};

}  // namespace ostrel::platform::data::client::service::ingest
