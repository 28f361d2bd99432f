#include "platform/data/client/service/blobstore/ObjectStoreEndpoints.h"

#include <boost/json.hpp>
#include <stdexcept>

#include "base/json/JsonWriter.h"
#include "platform/data/client/http/UriUtils.h"
#include "platform/data/client/service/blobstore/PartsEntity.h"

namespace ostrel::platform::data::client::service::blobstore {

std::string encodeObjectKey(const std::string& key) {
    std::string out;
    std::size_t start = 0;
    while (true) {
        auto slash = key.find('/', start);
        auto piece = key.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (piece == "." || piece == "..") {
            throw std::invalid_argument("The object key [" + key +
                                        "] has a \".\" or \"..\" piece, which is not allowed");
        }
        if (!piece.empty()) out += UriUtils::pathSegment(piece);
        if (slash == std::string::npos) break;
        out += '/';
        start = slash + 1;
    }
    return out;
}

ObjectStoreKeyEndpoint::ObjectStoreKeyEndpoint(std::string layerId, std::string key)
    : layerId_(std::move(layerId)),
      key_(std::move(key)),
      path_("/layers/" + UriUtils::pathSegment(layerId_) + "/keys/" + encodeObjectKey(key_)) {}

ObjectStoreMultipartEndpoint::ObjectStoreMultipartEndpoint(std::string layerId, std::string multipartToken)
    : layerId_(std::move(layerId)),
      multipartToken_(std::move(multipartToken)),
      path_("/layers/" + UriUtils::pathSegment(layerId_) + "/keysMultipart/" + UriUtils::pathSegment(multipartToken_)) {
}

ObjectStoreListKeys::ObjectStoreListKeys(std::string layerId, std::optional<std::string> parent,
                                         std::optional<std::int32_t> limit, std::optional<std::string> pageToken,
                                         bool deepListEnabled)
    : layerId_(std::move(layerId)),
      parent_(std::move(parent)),
      limit_(limit),
      pageToken_(std::move(pageToken)),
      deep_(deepListEnabled),
      path_("/layers/" + UriUtils::pathSegment(layerId_) + "/keys") {}

QueryMap ObjectStoreListKeys::query() const {
    QueryMap q;
    if (parent_) q.push_back({"parent", {*parent_}});
    if (limit_) q.push_back({"limit", {std::to_string(*limit_)}});
    if (pageToken_) q.push_back({"pageToken", {*pageToken_}});
    q.push_back({"deep", {deep_ ? "true" : "false"}});
    return q;
}

std::string ObjectStoreListKeys::toString() const {
    return "ObjectStoreListKeys(" + layerId_ + "," + (parent_ ? "Some(" + *parent_ + ")" : std::string("None")) + "," +
           (limit_ ? "Some(" + std::to_string(*limit_) + ")" : std::string("None")) + "," +
           (pageToken_ ? "Some(" + *pageToken_ + ")" : std::string("None")) + "," + (deep_ ? "true" : "false") + ")";
}

std::vector<HttpHeader> ObjectStoreGetBlob::headers() const {
    if (auto r = range_.headerValue()) return {{"Range", *r}};
    return {};
}

QueryMap ObjectStoreGetBlob::query() const {
    if (blobAccessType_) return {{"accessType", {*blobAccessType_}}};
    return {};
}

std::vector<HttpHeader> ObjectStorePutBlob::headers() const {
    if (contentEncoding_) return {{"Content-Encoding", *contentEncoding_}};
    return {};
}

std::optional<HttpEntity> ObjectStoreStartMultipartUpload::httpEntity() const {
    boost::json::object o;
    o["contentType"] = contentType_;
    if (contentEncoding_) o["contentEncoding"] = *contentEncoding_;
    return HttpEntity{"application/json", base::json::writeCompactInOrder(o)};
}

std::vector<HttpHeader> ObjectStoreMultipartCopyPart::headers() const {
    if (auto r = range_.headerValue()) return {{"Range", *r}};
    return {};
}

std::optional<HttpEntity> ObjectStoreCompleteMultipartUpload::httpEntity() const {
    return partsEntity(uploadParts_.parts, "id", &ObjectStoreUploadPartRaw::id);
}

}  // namespace ostrel::platform::data::client::service::blobstore
