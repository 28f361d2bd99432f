/*
 * Builds the paths, JSON bodies and log texts of the publish requests. Paths are computed once in
 * the constructors, while bodies are marshalled on each httpEntity call from the stored members.
 * Dependencies pass through a raw form that holds the resource name as text before they are
 * written as JSON.
 */
#include "platform/data/client/service/publish/PublishEndpoints.h"

#include <boost/describe.hpp>
#include <cstdint>

#include "platform/data/client/http/UriUtils.h"
#include "platform/data/client/json/DataClientJsonFormats.h"
#include "platform/data/client/json/PublishPartitionJson.h"

namespace ostrel::platform::data::client::service::publish {

namespace {

// The member names are the JSON keys of the request body, so renaming one changes what is sent.
struct RawOpenPublicationRequest {
    std::vector<std::string> layerIds;
    std::vector<RawVersionDependency> versionDependencies;
};
BOOST_DESCRIBE_STRUCT(RawOpenPublicationRequest, (), (layerIds, versionDependencies))

std::string joined(const std::vector<std::string>& items) {
    // Separates items with commas and no blanks: {"a", "b"} gives "a,b", and an empty list gives
    // an empty text.
    std::string out;
    for (const auto& i : items) out += (out.empty() ? "" : ",") + i;
    return out;
}

}  // namespace

std::string OpenPublication::marshal(const std::vector<std::string>& layerIds,
                                     const std::vector<model::VersionDependency>& versionDependencies) {
    RawOpenPublicationRequest raw{layerIds, {}};
    for (const auto& d : versionDependencies) {
        // The braces fill RawVersionDependency by position, so its member order must stay zri,
        // version, direct.
        raw.versionDependencies.push_back({d.zri.toString(), d.version, d.direct});
    }
    return DataClientJsonFormats::JsonFormats.write(raw);
}

std::optional<HttpEntity> OpenPublication::httpEntity() const {
    return HttpEntity{std::string("application/json"), marshal(layerIds_, versionDependencies_)};
}

std::string OpenPublication::toString() const {
    std::vector<std::string> deps;
    for (const auto& d : versionDependencies_) {
        // The direct flag appears as a suffix: version 3 gives "<zri>:3:direct" when set and
        // "<zri>:3" otherwise.
        deps.push_back(d.zri.toString() + ":" + std::to_string(d.version) + (d.direct ? ":direct" : ""));
    }
    return "OpenPublication(List(" + joined(layerIds_) + "),List(" + joined(deps) + "))";
}

// The path is built from the member publicationId_, because the parameter has already been moved
// from by then. The id is encoded in the path only; toString shows it as given.
PublicationById::PublicationById(std::string publicationId, std::string method, std::string name)
    : publicationId_(std::move(publicationId)),
      method_(std::move(method)),
      name_(std::move(name)),
      path_("/publications/" + UriUtils::pathSegment(publicationId_)) {}

// The layer and publication ids are encoded separately, so a slash inside either can't add a path
// segment.
UploadPublicationPartitions::UploadPublicationPartitions(std::string layerId, std::string publicationId,
                                                         std::vector<model::PublishPartition> partitions)
    : layerId_(std::move(layerId)),
      publicationId_(std::move(publicationId)),
      partitions_(std::move(partitions)),
      path_("/layers/" + UriUtils::pathSegment(layerId_) + "/publications/" + UriUtils::pathSegment(publicationId_) +
            "/partitions") {}

std::optional<HttpEntity> UploadPublicationPartitions::httpEntity() const {
    return HttpEntity{std::string("application/json"), PublishPartitionJson::marshal(partitions_)};
}

std::string UploadPublicationPartitions::toString() const {
    // Prints the number of partitions and not their contents, which keeps the text short for large
    // uploads.
    return "UploadPublicationPartitions(" + layerId_ + "," + publicationId_ + "," + std::to_string(partitions_.size()) +
           " partitions)";
}

}  // namespace ostrel::platform::data::client::service::publish
