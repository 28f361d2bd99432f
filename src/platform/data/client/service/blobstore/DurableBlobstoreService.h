#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/runtime/Future.h"
#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/model/ByteRange.h"
#include "platform/data/client/service/blobstore/CatalogBlobService.h"
#include "platform/data/client/service/blobstore/model/BlobstoreModel.h"
#include "platform/data/client/utils/ClientFutures.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::service::blobstore {

// The blob v1 client of the durable blobs of one catalog.
class DurableBlobstoreService {
public:
    virtual ~DurableBlobstoreService() = default;
    // The blob (or the bytes of `range`) as a body that resumes after a break. `accessType` is the query value of the
    // blob access type ("inlineAccess", "storageLayerAccess"). With a range, a 206 must carry a
    // Content-Range that starts at the range's start; a 200 (a server that ignored the range) is sliced here.
    virtual Future<ResponseEntity> getBlob(const std::string& catalogId, const std::string& layerId,
                                           const std::string& dataHandle,
                                           const model::ByteRange& range = model::ByteRange::all(),
                                           std::optional<std::string> accessType = std::nullopt) = 0;
    virtual Future<Unit> putBlob(const std::string& catalogId, const std::string& layerId,
                                 const std::string& dataHandle, std::string data, const std::string& contentType,
                                 const std::optional<std::string>& contentEncoding, std::int64_t contentLength) = 0;
    virtual Future<UploadLinks> startUpload(const std::string& catalogId, const std::string& layerId,
                                            const std::string& dataHandle, const std::string& contentType,
                                            const std::optional<std::string>& contentEncoding) = 0;
    virtual Future<UploadPart> uploadPart(const ActionLink& uploadLink, std::int32_t partNumber,
                                          const std::string& contentType, SharedBody part) = 0;
    virtual Future<Unit> completeUpload(const ActionLink& completeLink, const UploadParts& parts) = 0;
    virtual Future<UploadStatus> getUploadStatus(const ActionLink& statusLink) = 0;
};

class IndexBlobstoreService : public virtual DurableBlobstoreService {
public:
    virtual Future<Unit> deleteBlob(const std::string& catalogId, const std::string& layerId,
                                    const std::string& dataHandle) = 0;
};

class DefaultDurableBlobstoreService : public virtual DurableBlobstoreService, protected CatalogBlobService {
public:
    DefaultDurableBlobstoreService(zri::ZRI zri, HandlerSettings settings, std::shared_ptr<HttpHandler> httpHandler,
                                   ClientExecutionContext clientExecutionContext);

    Future<ResponseEntity> getBlob(const std::string& catalogId, const std::string& layerId,
                                   const std::string& dataHandle,
                                   const model::ByteRange& range = model::ByteRange::all(),
                                   std::optional<std::string> accessType = std::nullopt) override;
    Future<Unit> putBlob(const std::string& catalogId, const std::string& layerId, const std::string& dataHandle,
                         std::string data, const std::string& contentType,
                         const std::optional<std::string>& contentEncoding, std::int64_t contentLength) override;
    Future<UploadLinks> startUpload(const std::string& catalogId, const std::string& layerId,
                                    const std::string& dataHandle, const std::string& contentType,
                                    const std::optional<std::string>& contentEncoding) override;
    Future<UploadPart> uploadPart(const ActionLink& uploadLink, std::int32_t partNumber, const std::string& contentType,
                                  SharedBody part) override;
    Future<Unit> completeUpload(const ActionLink& completeLink, const UploadParts& parts) override;
    Future<UploadStatus> getUploadStatus(const ActionLink& statusLink) override;

    // The method named by a link: "PUT", "POST", "DELETE", "HEAD", "GET", "PATCH" or "OPTIONS", exactly; any other
    // text fails with std::invalid_argument naming it.
    static std::string toHttpMethod(const std::string& method);
};

class DefaultIndexBlobstoreService final : public DefaultDurableBlobstoreService, public IndexBlobstoreService {
public:
    using DefaultDurableBlobstoreService::DefaultDurableBlobstoreService;
    Future<Unit> deleteBlob(const std::string& catalogId, const std::string& layerId,
                            const std::string& dataHandle) override;
};

// The body of a ranged answer checked against the range asked for: a 206 whose Content-Range starts at
// `range.start()` passes; a 200 is cut to the range here (its first bytes skipped, the rest after the range's end
// dropped); anything else fails with DataClientNonRetriableException. All bytes pass unchanged.
ResponseEntity rangedBody(const HttpResponse& response, const model::ByteRange& range, const std::string& what);

}  // namespace ostrel::platform::data::client::service::blobstore
