/*
 * Defines the requests that store, read and delete a blob in a volatile layer, and the service
 * that offers them as asynchronous calls. Each request is a record that describes itself through
 * overridden methods (method, headers, body, accepted statuses) on top of a shared endpoint base,
 * which receives the layer id and data handle. The service interface takes the catalog id with
 * each call, and its default implementation hands its settings and HTTP handler to
 * CatalogBlobService.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/data/client/service/blobstore/BlobstoreEndpoints.h"
#include "platform/data/client/service/blobstore/DurableBlobstoreService.h"

namespace ostrel::platform::data::client::service::blobstore {

// Volatile-blob v1, looked up per catalog; paths as the durable records build them (one encoded segment each).
class VolatileBlobstoreEndpoint : public BlobstoreRestEndpoint {
public:
    using BlobstoreRestEndpoint::BlobstoreRestEndpoint;
    // Selects the API whose address is looked up for these requests. The three records below
    // inherit it, so none of them names an API itself.
    const ApiType& apiType() const override { return ApiType::BlobstoreVolatileApiType; }
};

// Always the whole blob: `range` is carried but never sent.
class GetVolatileBlob final : public VolatileBlobstoreEndpoint {
public:
    // Only the layer id and data handle go to the base. The catalog id and the range stay in this
    // record, where toString is their sole reader.
    GetVolatileBlob(std::string catalogId, std::string layerId, std::string dataHandle, model::ByteRange range)
        : VolatileBlobstoreEndpoint(std::move(layerId), std::move(dataHandle)),
          catalogId_(std::move(catalogId)),
          range_(std::move(range)) {}
    // A 404 is let through as an answer, so that getBlob can still read its body and use it as the
    // message of NotFoundException.
    std::set<int> acceptableNonSuccessStatusCodes() const override { return {404}; }
    std::string toString() const override {
        return "GetVolatileBlob(" + catalogId_ + "," + layerId() + "," + dataHandle() + "," + range_.toString() + ")";
    }

private:
    std::string catalogId_;
    model::ByteRange range_;
};

// Carries the blob along with its content type and optional encoding. The body is wrapped once at
// construction, and the same wrapper serves each entity built from it.
class PutVolatileBlob final : public VolatileBlobstoreEndpoint {
public:
    PutVolatileBlob(std::string catalogId, std::string layerId, std::string dataHandle, std::string contentType,
                    std::optional<std::string> contentEncoding, std::string body)
        : VolatileBlobstoreEndpoint(std::move(layerId), std::move(dataHandle)),
          catalogId_(std::move(catalogId)),
          contentType_(std::move(contentType)),
          contentEncoding_(std::move(contentEncoding)),
          body_(std::move(body)) {}
    std::string method() const override { return "PUT"; }
    bool isStreamingRequest() const override { return true; }
    // The test is for presence, not content: without an encoding no header is sent, but an
    // encoding that is present and empty still yields a Content-Encoding header.
    std::vector<HttpHeader> headers() const override {
        if (contentEncoding_) return {{"Content-Encoding", *contentEncoding_}};
        return {};
    }
    // Builds a fresh entity on each call, so a repeated attempt gets the complete body again. For
    // that reason `body_` must not be moved out here.
    std::optional<HttpEntity> httpEntity() const override { return HttpEntity{contentType_, body_}; }
    // Prints the size of the body rather than its bytes, which keeps the text short: a body of 5
    // bytes with type text/plain ends in ",text/plain,5)".
    std::string toString() const override {
        return "PutVolatileBlob(" + catalogId_ + "," + layerId() + "," + dataHandle() + "," + contentType_ + "," +
               std::to_string(body_.size()) + ")";
    }

private:
    std::string catalogId_;
    std::string contentType_;
    std::optional<std::string> contentEncoding_;
    SharedBody body_;  // shared with every attempt
};

// Unlike GetVolatileBlob it does not list 404 as acceptable, so deleting a missing blob follows
// the base's default handling of statuses.
class DeleteVolatileBlob final : public VolatileBlobstoreEndpoint {
public:
    DeleteVolatileBlob(std::string catalogId, std::string layerId, std::string dataHandle)
        : VolatileBlobstoreEndpoint(std::move(layerId), std::move(dataHandle)), catalogId_(std::move(catalogId)) {}
    std::string method() const override { return "DELETE"; }
    std::string toString() const override {
        return "DeleteVolatileBlob(" + catalogId_ + "," + layerId() + "," + dataHandle() + ")";
    }

private:
    // Kept for toString only; it takes no part in what is passed to the base.
    std::string catalogId_;
};

// The catalog is an argument of each call here, whereas ObjectStoreService is bound to one catalog
// and its calls name just the layer.
class VolatileBlobstoreService {
public:
    virtual ~VolatileBlobstoreService() = default;
    virtual Future<Unit> putBlob(const std::string& catalogId, const std::string& layerId,
                                 const std::string& dataHandle, std::string data, const std::string& contentType,
                                 const std::optional<std::string>& contentEncoding) = 0;
    // The whole blob, never resumed; 404 gives NotFoundException with the body as message.
    virtual Future<ResponseEntity> getBlob(const std::string& catalogId, const std::string& layerId,
                                           const std::string& dataHandle,
                                           const model::ByteRange& range = model::ByteRange::all()) = 0;
    virtual Future<Unit> deleteBlob(const std::string& catalogId, const std::string& layerId,
                                    const std::string& dataHandle) = 0;
};

// CatalogBlobService is a private base, so its members stay an implementation detail and users see
// only the VolatileBlobstoreService calls.
class DefaultVolatileBlobstoreService final : public VolatileBlobstoreService, private CatalogBlobService {
public:
    DefaultVolatileBlobstoreService(zri::ZRI zri, HandlerSettings settings, std::shared_ptr<HttpHandler> httpHandler,
                                    ClientExecutionContext clientExecutionContext)
        : CatalogBlobService(std::move(zri), std::move(settings), std::move(httpHandler), clientExecutionContext,
                             "DefaultVolatileBlobstoreService") {}

    Future<Unit> putBlob(const std::string& catalogId, const std::string& layerId, const std::string& dataHandle,
                         std::string data, const std::string& contentType,
                         const std::optional<std::string>& contentEncoding) override;
    // `range` does not narrow the result: a caller that passes one still gets the whole blob and
    // has to cut out the bytes itself. The default must match the one in the interface, since the
    // static type of the call decides which is used.
    Future<ResponseEntity> getBlob(const std::string& catalogId, const std::string& layerId,
                                   const std::string& dataHandle,
                                   const model::ByteRange& range = model::ByteRange::all()) override;
    Future<Unit> deleteBlob(const std::string& catalogId, const std::string& layerId,
                            const std::string& dataHandle) override;
};

}  // namespace ostrel::platform::data::client::service::blobstore
