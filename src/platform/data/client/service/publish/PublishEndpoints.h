/*
 * Describes the publish requests as small objects that answer for their method, path, body and
 * printable name. They take their data in the constructor and offer only const methods afterwards,
 * so one object can be shared while a request is under way. Reading, closing and cancelling a
 * publication share a path and differ only in the method and name handed to PublicationById.
 */
#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/data/client/http/Endpoint.h"
#include "platform/data/client/model/PublishPartition.h"
#include "platform/data/client/model/VersionInfo.h"

// The request records of the publish API v2, relative to the catalog's publish base URL. Ids put into a path are
// one percent-encoded segment each.
namespace ostrel::platform::data::client::service::publish {

// A version dependency as it travels, in requests and answers: the resource name as text.
struct RawVersionDependency {
    // Kept as text so that the struct maps directly to JSON; conversion to and from zri::ZRI
    // happens where the model types are built.
    std::string zri;
    std::int64_t version = 0;
    bool direct = false;
};
// Boost.Describe reports only the members listed here, so a new field must be added to this list
// as well to be seen through the description.
BOOST_DESCRIBE_STRUCT(RawVersionDependency, (), (zri, version, direct))

using PublishEndpoint = ApiEndpoint<ApiType::PublishApiType>;

class OpenPublication final : public PublishEndpoint {
public:
    // Takes both lists by value and moves them in, so the request owns its data and doesn't depend
    // on the caller's vectors.
    OpenPublication(std::vector<std::string> layerIds, std::vector<model::VersionDependency> versionDependencies)
        : layerIds_(std::move(layerIds)), versionDependencies_(std::move(versionDependencies)) {}
    std::string method() const override { return "POST"; }
    std::string path() const override { return "/publications"; }
    std::optional<HttpEntity> httpEntity() const override;
    std::string toString() const override;
    // {"layerIds":[...],"versionDependencies":[{"zri":text,"version":n,"direct":b}]}, both keys always written.
    static std::string marshal(const std::vector<std::string>& layerIds,
                               const std::vector<model::VersionDependency>& versionDependencies);

private:
    std::vector<std::string> layerIds_;
    std::vector<model::VersionDependency> versionDependencies_;
};

// GET, PUT (close) and DELETE (cancel) of "/publications/<id>".
class PublicationById : public PublishEndpoint {
public:
    // Method and name come from the subclass; they are independent texts, so a new subclass must
    // pass a matching pair.
    PublicationById(std::string publicationId, std::string method, std::string name);
    std::string method() const override { return method_; }
    std::string path() const override { return path_; }
    std::string toString() const override { return name_ + "(" + publicationId_ + ")"; }

private:
    std::string publicationId_;
    std::string method_;
    std::string name_;
    // Must stay declared after publicationId_: members are initialized in declaration order, and
    // the path is computed from that member.
    std::string path_;
};

// Reads a publication without changing it; the answer is the publication itself.
class GetPublication final : public PublicationById {
public:
    explicit GetPublication(std::string id) : PublicationById(std::move(id), "GET", "GetPublication") {}
};

// Closing is a PUT on the publication's own path, told apart from reading by the method alone.
class ClosePublication final : public PublicationById {
public:
    explicit ClosePublication(std::string id) : PublicationById(std::move(id), "PUT", "ClosePublication") {}
};

// Cancelling is a DELETE on the same path as reading and closing.
class CancelPublication final : public PublicationById {
public:
    explicit CancelPublication(std::string id) : PublicationById(std::move(id), "DELETE", "CancelPublication") {}
};

class UploadPublicationPartitions final : public PublishEndpoint {
public:
    // Layer id and publication id are both strings, layer first; swapped arguments would compile
    // and produce a wrong path.
    UploadPublicationPartitions(std::string layerId, std::string publicationId,
                                std::vector<model::PublishPartition> partitions);
    std::string method() const override { return "POST"; }
    std::string path() const override { return path_; }
    std::optional<HttpEntity> httpEntity() const override;
    std::string toString() const override;

private:
    std::string layerId_;
    std::string publicationId_;
    std::vector<model::PublishPartition> partitions_;
    // Built from layerId_ and publicationId_, so it has to be declared after both.
    std::string path_;
};

}  // namespace ostrel::platform::data::client::service::publish
