#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/client/http/Endpoint.h"
#include "platform/data/client/model/PublishPartition.h"

// The request records of the index API v1, relative to the catalog's index base URL. A layer id or delete request id
// put into a path is one percent-encoded segment.
namespace ostrel::platform::data::client::service::index {

class IndexEndpoint : public RestEndpoint {
public:
    explicit IndexEndpoint(std::string layer);
    const ApiType& apiType() const override { return ApiType::IndexApiType; }
    std::string path() const override { return path_; }
    QueryMap query() const override { return {}; }

protected:
    std::string layer_;
    std::string path_;
};

// POST of the rows as a JSON array; 409 is handed back for the conflict handling.
class Indexes final : public IndexEndpoint {
public:
    Indexes(std::string layer, std::vector<model::IndexingPartition> partitions)
        : IndexEndpoint(std::move(layer)), partitions_(std::move(partitions)) {}
    std::string method() const override { return "POST"; }
    std::optional<HttpEntity> httpEntity() const override;
    std::set<int> acceptableNonSuccessStatusCodes() const override { return {409}; }
    std::string toString() const override;

private:
    std::vector<model::IndexingPartition> partitions_;
};

// PUT of one update object. `deleteBlob` stays false in the conflict handling: the removed rows share their data
// handles with the rows about to be written again, so their payloads must stay.
class UpdateIndexes final : public IndexEndpoint {
public:
    UpdateIndexes(std::string layer, std::vector<model::IndexingPartition> additions,
                  std::vector<model::IndexingPartition> removals, bool deleteBlob = false)
        : IndexEndpoint(std::move(layer)),
          additions_(std::move(additions)),
          removals_(std::move(removals)),
          deleteBlob_(deleteBlob) {}
    std::string method() const override { return "PUT"; }
    std::optional<HttpEntity> httpEntity() const override;
    std::string toString() const override;

private:
    std::vector<model::IndexingPartition> additions_;
    std::vector<model::IndexingPartition> removals_;
    bool deleteBlob_;
};

class Query final : public IndexEndpoint {
public:
    Query(std::string layer, std::string queryString, std::optional<std::string> partId)
        : IndexEndpoint(std::move(layer)), queryString_(std::move(queryString)), partId_(std::move(partId)) {}
    QueryMap query() const override;
    std::set<int> acceptableNonSuccessStatusCodes() const override { return {404}; }
    bool forceStrict() const override { return true; }
    std::string toString() const override;

private:
    std::string queryString_;
    std::optional<std::string> partId_;
};

class Parts final : public IndexEndpoint {
public:
    Parts(std::string layer, std::int32_t parts);
    QueryMap query() const override { return {{"numRequestedParts", {std::to_string(parts_)}}}; }
    bool forceStrict() const override { return true; }
    std::string toString() const override { return "Parts(" + layer_ + "," + std::to_string(parts_) + ")"; }

private:
    std::int32_t parts_;
};

class DeleteIndexes final : public IndexEndpoint {
public:
    DeleteIndexes(std::string layer, std::string queryString)
        : IndexEndpoint(std::move(layer)), queryString_(std::move(queryString)) {}
    std::string method() const override { return "DELETE"; }
    QueryMap query() const override { return {{"deleteQuery", {queryString_}}}; }
    std::set<int> acceptableNonSuccessStatusCodes() const override { return {404}; }
    std::string toString() const override { return "DeleteIndexes(" + layer_ + "," + queryString_ + ")"; }

private:
    std::string queryString_;
};

class DeleteIndexesStatus final : public IndexEndpoint {
public:
    DeleteIndexesStatus(std::string layer, std::string deleteId);
    std::set<int> acceptableNonSuccessStatusCodes() const override { return {404}; }
    std::string toString() const override { return "DeleteIndexesStatus(" + layer_ + "," + deleteId_ + ")"; }

private:
    std::string deleteId_;
};

}  // namespace ostrel::platform::data::client::service::index
