#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "platform/data/client/http/Endpoint.h"
#include "platform/data/client/model/ByteRange.h"
#include "platform/data/client/model/LayerType.h"

// The request records of the metadata API v1, relative to the catalog's metadata base URL. A layer id put into a
// path is one percent-encoded segment.
namespace ostrel::platform::data::client::service::metadata {

// The metadata API's relative records (API trait folded in: metadata v1, looked up per catalog).
class MetadataEndpoint : public ApiEndpoint<ApiType::MetadataApiType> {
public:
    // Empty for no fields, else {"additionalFields": [the field texts joined with ","]}.
    static QueryMap additionalFieldsToQuery(const std::set<model::AdditionalField>& additionalFields);
};

// A request whose path, query and text are worked out when it is made.
class PreparedMetadataEndpoint : public MetadataEndpoint {
public:
    std::string path() const override { return path_; }
    QueryMap query() const override { return query_; }
    std::string toString() const override { return text_; }

protected:
    PreparedMetadataEndpoint(std::string path, QueryMap query, std::string text)
        : path_(std::move(path)), query_(std::move(query)), text_(std::move(text)) {}
    // The query's additional fields and part, when given, after what it holds.
    void appendSelection(const std::set<model::AdditionalField>& additionalFields,
                         const std::optional<std::string>& partId);

private:
    std::string path_;
    QueryMap query_;
    std::string text_;
};

class GetLatestVersion final : public MetadataEndpoint {
public:
    explicit GetLatestVersion(std::optional<std::int64_t> startVersion) : startVersion_(startVersion) {}
    std::string path() const override { return "/versions/latest"; }
    QueryMap query() const override;
    std::set<int> acceptableNonSuccessStatusCodes() const override { return {404}; }
    bool forceStrict() const override { return true; }
    std::string toString() const override;

private:
    std::optional<std::int64_t> startVersion_;
};

class GetMinimumVersion final : public MetadataEndpoint {
public:
    std::string path() const override { return "/versions/minimum"; }
    std::set<int> acceptableNonSuccessStatusCodes() const override { return {404}; }
    bool forceStrict() const override { return true; }
    std::string toString() const override { return "GetMinimumVersion()"; }
};

class GetVersions final : public MetadataEndpoint {
public:
    GetVersions(std::int64_t startVersion, std::int64_t endVersion) : start_(startVersion), end_(endVersion) {}
    std::string path() const override { return "/versions"; }
    QueryMap query() const override {
        return {{"startVersion", {std::to_string(start_)}}, {"endVersion", {std::to_string(end_)}}};
    }
    std::set<int> acceptableNonSuccessStatusCodes() const override { return {404}; }
    bool forceStrict() const override { return true; }
    std::string toString() const override {
        return "GetVersions(" + std::to_string(start_) + "," + std::to_string(end_) + ")";
    }

private:
    std::int64_t start_, end_;
};

class GetLayerVersions final : public MetadataEndpoint {
public:
    explicit GetLayerVersions(std::int64_t version) : version_(version) {}
    std::string path() const override { return "/layerVersions"; }
    QueryMap query() const override { return {{"version", {std::to_string(version_)}}}; }
    bool forceStrict() const override { return true; }
    std::string toString() const override { return "GetLayerVersions(" + std::to_string(version_) + ")"; }

private:
    std::int64_t version_;
};

class SetMinimumVersion final : public MetadataEndpoint {
public:
    explicit SetMinimumVersion(std::int64_t version) : version_(version) {}
    std::string method() const override { return "POST"; }
    std::string path() const override { return "/versions/minimum"; }
    std::optional<HttpEntity> httpEntity() const override {
        return HttpEntity{std::string("application/json"), "{\"version\":" + std::to_string(version_) + "}"};
    }
    std::set<int> acceptableNonSuccessStatusCodes() const override { return {400, 401, 403, 404}; }
    std::string toString() const override { return "SetMinimumVersion(" + std::to_string(version_) + ")"; }

private:
    std::int64_t version_;
};

// GetPartitionsParts and GetChangesParts: "/layers/<layer>/<kind>/parts?numRequestedParts=N".
class GetParts : public MetadataEndpoint {
public:
    GetParts(std::int64_t numRequestedParts, std::string layer, std::string kind, std::string name);
    std::string path() const override { return path_; }
    QueryMap query() const override { return {{"numRequestedParts", {std::to_string(numRequestedParts_)}}}; }
    std::string toString() const override;

private:
    std::int64_t numRequestedParts_;
    std::string layer_;
    std::string path_;
    std::string name_;
};

class GetPartitionsParts final : public GetParts {
public:
    GetPartitionsParts(std::int64_t numRequestedParts, std::string layer)
        : GetParts(numRequestedParts, std::move(layer), "partitions", "GetPartitionsParts") {}
};

class GetChangesParts final : public GetParts {
public:
    GetChangesParts(std::int64_t numRequestedParts, std::string layer)
        : GetParts(numRequestedParts, std::move(layer), "changes", "GetChangesParts") {}
};

class QueryPartitions final : public PreparedMetadataEndpoint {
public:
    QueryPartitions(std::int64_t version, std::string layer, model::VersionedLayerContext context,
                    std::set<model::AdditionalField> additionalFields, std::optional<std::string> partId);
};

class GetChanges final : public PreparedMetadataEndpoint {
public:
    GetChanges(std::int64_t startVersion, std::int64_t endVersion, std::string layer,
               model::VersionedLayerContext context, std::set<model::AdditionalField> additionalFields,
               std::optional<std::string> partId);
};

class GetVolatileChanges final : public PreparedMetadataEndpoint {
public:
    GetVolatileChanges(std::int64_t sinceTime, std::string layer, std::set<model::AdditionalField> additionalFields);
    bool forceStrict() const override { return true; }
};

// The following page of a volatile listing, on the absolute link the previous page gave; no Accept header of its
// own. The pipeline signs it only at the metadata API's origin.
class GetNextPageOfVolatileChanges final : public HyperMediaEndpoint {
public:
    explicit GetNextPageOfVolatileChanges(std::string next) : next_(std::move(next)) {}
    const ApiType& apiType() const override { return ApiType::MetadataApiType; }
    std::string uri() const override { return next_; }
    bool forceStrict() const override { return true; }
    std::string toString() const override { return "GetNextPageOfVolatileChanges(" + next_ + ")"; }

private:
    std::string next_;
};

}  // namespace ostrel::platform::data::client::service::metadata
