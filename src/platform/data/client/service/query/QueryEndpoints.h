#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/data/client/http/Endpoint.h"
#include "platform/data/client/model/ByteRange.h"
#include "platform/data/client/model/LayerType.h"

// The request records of the query API v1: partitions and changes of one layer by partition id, one "partition"
// parameter per id in the caller's order. The layer id in the path is one percent-encoded segment.
namespace ostrel::platform::data::client::service::query {

// "/layers/" + layer + endpointPath; the API trait folded in (query v1, looked up per catalog); answers read whole.
class QueryEndpoint : public RestEndpoint {
public:
    QueryEndpoint(std::string layer, const std::string& endpointPath, QueryMap query, std::string text);
    const ApiType& apiType() const override { return ApiType::QueryApiType; }
    const std::string& layer() const { return layer_; }
    std::string path() const override { return path_; }
    QueryMap query() const override { return query_; }
    bool forceStrict() const override { return true; }
    std::string toString() const override { return text_; }

private:
    std::string layer_;
    std::string path_;
    QueryMap query_;
    std::string text_;
};

class QueryPartitionsById final : public QueryEndpoint {
public:
    QueryPartitionsById(std::int64_t version, std::string layer, std::vector<std::string> partitionIds,
                        model::VersionedLayerContext context, std::set<model::AdditionalField> additionalFields);
};

class GetChangesById final : public QueryEndpoint {
public:
    GetChangesById(std::int64_t startVersion, std::int64_t endVersion, std::string layer,
                   std::vector<std::string> partitionIds, model::VersionedLayerContext context,
                   std::set<model::AdditionalField> additionalFields);
};

class GetVolatileChangesById final : public QueryEndpoint {
public:
    GetVolatileChangesById(std::int64_t sinceTime, std::string layer, std::vector<std::string> partitionIds,
                           std::set<model::AdditionalField> additionalFields);
};

}  // namespace ostrel::platform::data::client::service::query
