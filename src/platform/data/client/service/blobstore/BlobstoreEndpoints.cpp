/*
 * Builds the paths, headers, query values, bodies and log text of the blob v1 requests. A blob's
 * path is fixed once in the BlobstoreRestEndpoint constructor, and the concrete requests add what
 * is theirs: a Range header, an access type, a content encoding or a JSON body. Requests to the
 * links of a started upload take another route: they begin with the href and append a query to it
 * as text. Constructor checks throw std::invalid_argument, so a bad request fails before it can be
 * sent.
 */
#include "platform/data/client/service/blobstore/BlobstoreEndpoints.h"

#include <boost/json.hpp>
#include <stdexcept>

#include "base/json/JsonWriter.h"
#include "base/text/Text.h"
#include "platform/data/client/http/UriUtils.h"
#include "platform/data/client/model/ModelSupport.h"
#include "platform/data/client/service/blobstore/PartsEntity.h"

namespace ostrel::platform::data::client::service::blobstore {

namespace {

// The encoding key is left out when there is none, so such an upload sends just contentType,
// without a null beside it.
std::string uploadBody(const std::string& contentType, const std::optional<std::string>& contentEncoding) {
    boost::json::object o;
    o["contentType"] = contentType;
    if (contentEncoding) o["contentEncoding"] = *contentEncoding;
    return base::json::writeCompactInOrder(o);
}

}  // namespace

std::optional<std::string> RangeTypeConverter::toHttpRange(const model::ByteRange& range) {
    return range.headerValue();
}

// The path is built from the members and not from the parameters, which have been moved from by
// then. With layer "l1" and data handle "x/y" it is "/layers/l1/data/x%2Fy": the slash is encoded
// and adds no segment.
BlobstoreRestEndpoint::BlobstoreRestEndpoint(std::string layerId, std::string dataHandle)
    : layerId_(std::move(layerId)),
      dataHandle_(std::move(dataHandle)),
      path_("/layers/" + UriUtils::pathSegment(layerId_) + "/data/" + UriUtils::pathSegment(dataHandle_)) {}

GetBlob::GetBlob(std::string catalogId, std::string layerId, std::string dataHandle, model::ByteRange range,
                 std::optional<std::string> blobAccessType)
    : DurableBlobstoreEndpoint(std::move(layerId), std::move(dataHandle)),
      catalogId_(std::move(catalogId)),
      range_(std::move(range)),
      blobAccessType_(blobAccessType) {}

// An all-bytes range has no header value, so the request goes out without a Range header.
std::vector<HttpHeader> GetBlob::headers() const {
    if (auto r = RangeTypeConverter::toHttpRange(range_)) return {{"Range", *r}};
    return {};
}

QueryMap GetBlob::query() const {
    if (blobAccessType_) return {{"accessType", {*blobAccessType_}}};
    return {};
}

// Made for every request of a blob: written into one allocation.
std::string GetBlob::toString() const {
    const std::string range = range_.toString();
    if (!blobAccessType_) {
        return base::text::concat({"GetBlob(", catalogId_, ",", layerId(), ",", dataHandle(), ",", range, ",None)"});
    }
    return base::text::concat(
        {"GetBlob(", catalogId_, ",", layerId(), ",", dataHandle(), ",", range, ",Some(", *blobAccessType_, "))"});
}

PutBlob::PutBlob(std::string catalogId, std::string layerId, std::string dataHandle, std::string contentType,
                 std::optional<std::string> contentEncoding, std::int64_t contentLength, std::string body)
    : DurableBlobstoreEndpoint(std::move(layerId), std::move(dataHandle)),
      catalogId_(std::move(catalogId)),
      contentType_(std::move(contentType)),
      contentEncoding_(std::move(contentEncoding)),
      contentLength_(contentLength),
      body_(std::move(body)) {
    // Compares with body_, since the parameter has already been moved from. A content length of 5
    // with a 4-byte body throws; afterwards contentLength_ is used only by toString.
    if (contentLength_ != static_cast<std::int64_t>(body_.size())) {
        throw std::invalid_argument("requirement failed: the content length must be the length of the body");
    }
}

std::vector<HttpHeader> PutBlob::headers() const {
    if (contentEncoding_) return {{"Content-Encoding", *contentEncoding_}};
    return {};
}

std::string PutBlob::toString() const {
    return "PutBlob(" + catalogId_ + "," + layerId() + "," + dataHandle() + "," + contentType_ + "," +
           model::toText(contentEncoding_) + "," + std::to_string(contentLength_) + ")";
}

StartMultipartUpload::StartMultipartUpload(std::string catalogId, std::string layerId, std::string dataHandle,
                                           std::string contentType, std::optional<std::string> contentEncoding)
    : DurableBlobstoreEndpoint(std::move(layerId), std::move(dataHandle)),
      catalogId_(std::move(catalogId)),
      contentType_(std::move(contentType)),
      contentEncoding_(std::move(contentEncoding)) {}

std::optional<HttpEntity> StartMultipartUpload::httpEntity() const {
    return HttpEntity{"application/json", uploadBody(contentType_, contentEncoding_)};
}

std::string StartMultipartUpload::toString() const {
    return "StartMultipartUpload(" + catalogId_ + "," + layerId() + "," + dataHandle() + "," + contentType_ + "," +
           model::toText(contentEncoding_) + ")";
}

UploadSinglePart::UploadSinglePart(std::string method, std::string url, std::int32_t partNumber,
                                   std::string contentType, SharedBody part)
    : BlobstoreLinkEndpoint(std::move(method), std::move(url)),
      partNumber_(partNumber),
      contentType_(std::move(contentType)),
      part_(std::move(part)) {
    if (partNumber < 1) throw std::invalid_argument("requirement failed");
}

std::string UploadSinglePart::uri() const {
    // For part 3 this gives "<href>?partNumber=3&flags=alignToMB".
    return url() + "?partNumber=" + std::to_string(partNumber_) + "&flags=alignToMB";
}

std::string UploadSinglePart::toString() const {
    // Prints the size of the part and not its bytes, which keeps the text short for large parts.
    return "UploadSinglePart(" + method() + "," + url() + "," + std::to_string(partNumber_) + "," + contentType_ + "," +
           std::to_string(part_.size()) + " bytes)";
}

// The url comes first here and the method second, the reverse of the base class. Both are strings,
// so the compiler accepts swapped arguments.
CompleteUpload::CompleteUpload(std::string url, std::string method, UploadParts uploadParts)
    : BlobstoreLinkEndpoint(std::move(method), std::move(url)), uploadParts_(std::move(uploadParts)) {}

std::optional<HttpEntity> CompleteUpload::httpEntity() const {
    // Hands over the field name and the member to read for it; the etags are those uploadPart took
    // from the answers.
    return partsEntity(uploadParts_.parts, "etag", &UploadPart::etag);
}

std::string CompleteUpload::toString() const {
    return "CompleteUpload(" + url() + "," + method() + "," + std::to_string(uploadParts_.parts.size()) + " parts)";
}

}  // namespace ostrel::platform::data::client::service::blobstore
