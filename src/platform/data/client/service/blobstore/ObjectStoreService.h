/*
 * Declares asynchronous access to the objects in a catalog's layers: an abstract interface, and
 * the HTTP-backed class that implements it. Calls name a layer and, in most cases, a key or a
 * multipart token, and they answer through a Future. A whole object goes up with one putBlob. A
 * multipart upload starts with startUpload, sends its pieces with uploadPart or copyPart, and ends
 * with finalizeUpload, which is given the parts those calls returned. The multipart token ties
 * these steps together, and getUploadStatus takes it too.
 */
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
#include "platform/data/client/service/blobstore/model/ObjectStoreModel.h"
#include "platform/data/client/utils/ClientFutures.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::service::blobstore {

// The blob v2 client of the object store of one catalog.
class ObjectStoreService {
public:
    // Lets an owner destroy an implementation through a pointer to this interface.
    virtual ~ObjectStoreService() = default;
    // From getBlobMetadata: a missing object is false.
    virtual Future<bool> blobExists(const std::string& layerId, const std::string& key) = 0;
    // `lastModified` and `contentLength` are plain values in the result, while `contentType` and
    // `contentEncoding` are optional, so a caller must test those two before reading them.
    virtual Future<ObjectStoreMetadataRaw> getBlobMetadata(const std::string& layerId, const std::string& key) = 0;
    // The object (or the bytes of `range`, checked as DurableBlobstoreService::getBlob checks them).
    virtual Future<ResponseEntity> getBlob(const std::string& layerId, const std::string& key,
                                           const model::ByteRange& range = model::ByteRange::all(),
                                           std::optional<std::string> accessType = std::nullopt) = 0;
    virtual Future<Unit> deleteBlob(const std::string& layerId, const std::string& key) = 0;
    // One call gives one ObjectStoreListingRaw: its items and an optional `pageToken`. That token
    // has the same type as `nextToken`, so it can be handed to a following call unchanged. `limit`
    // is a signed number, so its type alone does not rule out zero or a negative value.
    virtual Future<ObjectStoreListingRaw> listBlobs(const std::string& layerId,
                                                    const std::optional<std::string>& parent,
                                                    std::optional<std::int32_t> limit,
                                                    const std::optional<std::string>& nextToken,
                                                    bool deepListEnabled = false) = 0;
    // `data` is taken by value, so a caller that no longer needs the bytes can move them in
    // instead of copying them.
    virtual Future<Unit> putBlob(const std::string& layerId, const std::string& key, std::string data,
                                 const std::string& contentType, const std::optional<std::string>& contentEncoding) = 0;
    // Both keys belong to the one `layerId`, so a copy cannot name a second layer. The target
    // comes before the source; both are strings, so the compiler will not notice if they are
    // swapped.
    virtual Future<Unit> copyBlob(const std::string& layerId, const std::string& key, const std::string& sourceKey) = 0;
    // The content type and encoding are given here for the object as a whole. The result is a
    // token record, whereas the later steps take the token as a plain string.
    virtual Future<ObjectStoreMultipartTokenRaw> startUpload(const std::string& layerId, const std::string& key,
                                                             const std::string& contentType,
                                                             const std::optional<std::string>& contentEncoding) = 0;
    // The bytes are held through a shared pointer to a const string, so several holders can use
    // one buffer without copying it, and none can change it through this pointer. Keep the
    // returned record: finalizeUpload needs it.
    virtual Future<ObjectStoreUploadPartRaw> uploadPart(const std::string& layerId, const std::string& multipartToken,
                                                        std::int32_t partNumber, const std::string& contentType,
                                                        std::shared_ptr<const std::string> data) = 0;
    // Ends the upload from the records that uploadPart and copyPart returned, so it belongs after
    // those futures have completed.
    virtual Future<Unit> finalizeUpload(const std::string& layerId, const std::string& multipartToken,
                                        const ObjectStoreUploadPartsRaw& parts) = 0;
    // The status text is compared exactly: "completed" sets both isComplete and isFinish, while
    // "Completed" sets neither and so still reads as in progress.
    virtual Future<UploadStatus> getUploadStatus(const std::string& layerId, const std::string& multipartToken) = 0;
    // Fills a part from an existing source instead of from bytes sent by the caller. Unlike in
    // getBlob, `range` has no default, so a caller who wants the whole source must say so with
    // ByteRange::all().
    virtual Future<ObjectStoreUploadPartRaw> copyPart(const std::string& layerId, const std::string& multipartToken,
                                                      const std::string& source, std::int32_t partNumber,
                                                      const model::ByteRange& range) = 0;
};

// The private base supplies the shared catalog plumbing without becoming part of the public type:
// outside code can convert this class to ObjectStoreService but not to CatalogBlobService.
class DefaultObjectStoreService final : public ObjectStoreService, private CatalogBlobService {
public:
    DefaultObjectStoreService(zri::ZRI zri, HandlerSettings settings, std::shared_ptr<HttpHandler> httpHandler,
                              ClientExecutionContext clientExecutionContext);

    Future<bool> blobExists(const std::string& layerId, const std::string& key) override;
    Future<ObjectStoreMetadataRaw> getBlobMetadata(const std::string& layerId, const std::string& key) override;
    // Default arguments of a virtual method come from the static type of the call, not from the
    // override that runs. They must therefore stay equal to those in ObjectStoreService, or the
    // same call would differ between the two types.
    Future<ResponseEntity> getBlob(const std::string& layerId, const std::string& key,
                                   const model::ByteRange& range = model::ByteRange::all(),
                                   std::optional<std::string> accessType = std::nullopt) override;
    Future<Unit> deleteBlob(const std::string& layerId, const std::string& key) override;
    Future<ObjectStoreListingRaw> listBlobs(const std::string& layerId, const std::optional<std::string>& parent,
                                            std::optional<std::int32_t> limit,
                                            const std::optional<std::string>& nextToken,
                                            bool deepListEnabled = false) override;
    Future<Unit> putBlob(const std::string& layerId, const std::string& key, std::string data,
                         const std::string& contentType, const std::optional<std::string>& contentEncoding) override;
    Future<Unit> copyBlob(const std::string& layerId, const std::string& key, const std::string& sourceKey) override;
    Future<ObjectStoreMultipartTokenRaw> startUpload(const std::string& layerId, const std::string& key,
                                                     const std::string& contentType,
                                                     const std::optional<std::string>& contentEncoding) override;
    Future<ObjectStoreUploadPartRaw> uploadPart(const std::string& layerId, const std::string& multipartToken,
                                                std::int32_t partNumber, const std::string& contentType,
                                                std::shared_ptr<const std::string> data) override;
    Future<Unit> finalizeUpload(const std::string& layerId, const std::string& multipartToken,
                                const ObjectStoreUploadPartsRaw& parts) override;
    Future<UploadStatus> getUploadStatus(const std::string& layerId, const std::string& multipartToken) override;
    Future<ObjectStoreUploadPartRaw> copyPart(const std::string& layerId, const std::string& multipartToken,
                                              const std::string& source, std::int32_t partNumber,
                                              const model::ByteRange& range) override;

    // An RFC 1123 HTTP date ("Wed, 21 Oct 2015 07:28:00 GMT"; day of week and seconds optional, GMT or a numeric
    // offset, letter case ignored); nothing when the text is not one.
    static std::optional<model::ZonedDateTime> parseHttpDate(std::string_view text);
    // The id of a part answer ({"id": "..."}); std::invalid_argument without one.
    static std::string partIdOf(std::string_view json);

private:
    // Reduces an answer to Unit, for operations whose callers need to know only how the request
    // ended.
    Future<Unit> discarded(Future<HttpResponse> response);
    // The part number is passed in beside the answer because partIdOf reads just an id from the
    // body; the caller already knows the number it asked for.
    Future<ObjectStoreUploadPartRaw> partAnswer(Future<HttpResponse> response, std::int32_t partNumber);
};

}  // namespace ostrel::platform::data::client::service::blobstore
