/*
 * Describes the blob v1 requests as small objects whose virtual methods answer what the HTTP layer
 * asks: method, path or uri, query, headers, body and which failing statuses come back as answers.
 * There are two families. Requests for a blob inherit the path by layer and data handle; requests
 * of a running multipart upload take both method and address from a link. The objects have no
 * setters, so one instance can serve the first send and later ones. A multipart upload goes from
 * StartMultipartUpload over UploadSinglePart to CompleteUpload, with GetUploadStatus to ask for
 * its status.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "platform/data/client/http/Endpoint.h"
#include "platform/data/client/http/HttpUtils.h"
#include "platform/data/client/model/ByteRange.h"
#include "platform/data/client/service/blobstore/model/BlobstoreModel.h"

// The request records of blob v1 (durable blobs by layer and data handle, link-driven multipart uploads). Every
// value put into a path is one percent-encoded segment ("." and ".." refused), so no value can retarget a request.
namespace ostrel::platform::data::client::service::blobstore {

namespace RangeTypeConverter {
// "bytes=s-e" or "bytes=s-"; nothing for all bytes.
std::optional<std::string> toHttpRange(const model::ByteRange& range);
}  // namespace RangeTypeConverter

// "/layers/<layerId>/data/<dataHandle>", both values one encoded segment each (std::invalid_argument otherwise).
class BlobstoreRestEndpoint : public RestEndpoint {
public:
    BlobstoreRestEndpoint(std::string layerId, std::string dataHandle);
    const std::string& layerId() const { return layerId_; }
    const std::string& dataHandle() const { return dataHandle_; }
    std::string path() const override { return path_; }
    QueryMap query() const override { return {}; }

private:
    std::string layerId_;
    std::string dataHandle_;
    // Built from the two members above, so it must stay declared after them: members are
    // initialised in declaration order.
    std::string path_;
};

// Blob v1, looked up per catalog.
class DurableBlobstoreEndpoint : public BlobstoreRestEndpoint {
public:
    using BlobstoreRestEndpoint::BlobstoreRestEndpoint;
    const ApiType& apiType() const override { return ApiType::BlobstoreDataApiType; }
};

class GetBlob final : public DurableBlobstoreEndpoint {
public:
    GetBlob(std::string catalogId, std::string layerId, std::string dataHandle, model::ByteRange range,
            std::optional<std::string> blobAccessType);
    const model::ByteRange& range() const { return range_; }
    // Lets a 404 through as an answer, so that rangedGet can turn it into a NotFoundException.
    std::set<int> acceptableNonSuccessStatusCodes() const override { return {404}; }
    std::vector<HttpHeader> headers() const override;
    QueryMap query() const override;
    std::string toString() const override;

private:
    // Only printed by toString; the catalog a request is sent for comes from its RequestTemplate.
    std::string catalogId_;
    model::ByteRange range_;
    std::optional<std::string> blobAccessType_;
};

class PutBlob final : public DurableBlobstoreEndpoint {
public:
    PutBlob(std::string catalogId, std::string layerId, std::string dataHandle, std::string contentType,
            std::optional<std::string> contentEncoding, std::int64_t contentLength, std::string body);
    std::string method() const override { return "PUT"; }
    // A 409 comes back as an answer because putBlob reads the conflict details from its body.
    std::set<int> acceptableNonSuccessStatusCodes() const override { return {409}; }
    bool isStreamingRequest() const override { return true; }
    std::vector<HttpHeader> headers() const override;
    // The content type travels with the body, while the content encoding goes out as a header of
    // its own.
    std::optional<HttpEntity> httpEntity() const override { return HttpEntity{contentType_, body_}; }
    std::string toString() const override;

private:
    std::string catalogId_;
    std::string contentType_;
    std::optional<std::string> contentEncoding_;
    std::int64_t contentLength_;
    SharedBody body_;  // shared with every attempt
};

class StartMultipartUpload final : public DurableBlobstoreEndpoint {
public:
    StartMultipartUpload(std::string catalogId, std::string layerId, std::string dataHandle, std::string contentType,
                         std::optional<std::string> contentEncoding);
    std::string method() const override { return "POST"; }
    // The base must be named here: an unqualified path() would call this override again without
    // end. The result is "/layers/<layerId>/data/<dataHandle>/multiparts".
    std::string path() const override { return BlobstoreRestEndpoint::path() + "/multiparts"; }
    // The same flag is appended by the three link requests, so the whole upload is made with it.
    QueryMap query() const override { return {{"flags", {"alignToMB"}}}; }
    std::set<int> acceptableNonSuccessStatusCodes() const override { return {409}; }
    std::optional<HttpEntity> httpEntity() const override;
    std::string toString() const override;

private:
    std::string catalogId_;
    std::string contentType_;
    std::optional<std::string> contentEncoding_;
};

// A request to a link of a started upload; the suffix is appended to the href as text.
class BlobstoreLinkEndpoint : public HyperMediaEndpoint {
public:
    // The method comes from the link and is not checked here; the service passes it through
    // toHttpMethod first.
    BlobstoreLinkEndpoint(std::string method, std::string url) : method_(std::move(method)), url_(std::move(url)) {}
    const ApiType& apiType() const override { return ApiType::BlobstoreDataApiType; }
    std::string method() const override { return method_; }
    const std::string& url() const { return url_; }

private:
    std::string method_;
    std::string url_;
};

class UploadSinglePart final : public BlobstoreLinkEndpoint {
public:
    // `partNumber` < 1 fails with std::invalid_argument "requirement failed".
    UploadSinglePart(std::string method, std::string url, std::int32_t partNumber, std::string contentType,
                     SharedBody part);
    std::int32_t partNumber() const { return partNumber_; }
    std::string uri() const override;
    // The empty set means that no status counts as retriable for this request.
    std::set<int> retriableHttpStatusCodes() const override { return {}; }
    bool isStreamingRequest() const override { return true; }
    std::optional<HttpEntity> httpEntity() const override { return HttpEntity{contentType_, part_}; }
    std::string toString() const override;

private:
    std::int32_t partNumber_;
    std::string contentType_;
    SharedBody part_;  // shared with the retries of the part
};

class CompleteUpload final : public BlobstoreLinkEndpoint {
public:
    // Takes the url before the method, unlike UploadSinglePart and the base class; swapped
    // arguments would still compile.
    CompleteUpload(std::string url, std::string method, UploadParts uploadParts);
    std::string uri() const override { return url() + "?flags=alignToMB"; }
    std::optional<HttpEntity> httpEntity() const override;
    std::string toString() const override;

private:
    UploadParts uploadParts_;
};

// Adds no body of its own, and even the method is taken from the status link rather than fixed to
// GET.
class GetUploadStatus final : public BlobstoreLinkEndpoint {
public:
    GetUploadStatus(std::string url, std::string method) : BlobstoreLinkEndpoint(std::move(method), std::move(url)) {}
    std::string uri() const override { return url() + "?flags=alignToMB"; }
    std::string toString() const override { return "GetUploadStatus(" + url() + "," + method() + ")"; }
};

// Index blobs are deleted under the same layer and data handle path as durable blobs. Which
// statuses count as failures is left to the base classes.
class DeleteIndexBlob final : public DurableBlobstoreEndpoint {
public:
    DeleteIndexBlob(std::string catalogId, std::string layerId, std::string dataHandle)
        : DurableBlobstoreEndpoint(std::move(layerId), std::move(dataHandle)), catalogId_(std::move(catalogId)) {}
    std::string method() const override { return "DELETE"; }
    std::string toString() const override {
        return "DeleteIndexBlob(" + catalogId_ + "," + layerId() + "," + dataHandle() + ")";
    }

private:
    std::string catalogId_;
};

}  // namespace ostrel::platform::data::client::service::blobstore
