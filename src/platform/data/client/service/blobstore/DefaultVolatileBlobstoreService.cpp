#include "platform/data/client/http/HttpUtils.h"
#include "platform/data/client/service/blobstore/VolatileBlobstoreService.h"

namespace ostrel::platform::data::client::service::blobstore {

Future<Unit> DefaultVolatileBlobstoreService::putBlob(const std::string& catalogId, const std::string& layerId,
                                                      const std::string& dataHandle, std::string data,
                                                      const std::string& contentType,
                                                      const std::optional<std::string>& contentEncoding) {
    auto endpoint = std::make_shared<const PutVolatileBlob>(catalogId, layerId, dataHandle, contentType,
                                                            contentEncoding, std::move(data));
    log_->debug("volatile upload to {} started", dataHandle);
    auto log = log_;
    return execute(endpoint).map(
        [log, dataHandle](const HttpResponse& r) {
            r.entity.body->discard();
            log->debug("volatile upload to {} completed successfully", dataHandle);
            return Unit{};
        },
        clientExecutionContext_.executionContext());
}

Future<ResponseEntity> DefaultVolatileBlobstoreService::getBlob(const std::string& catalogId,
                                                                const std::string& layerId,
                                                                const std::string& dataHandle,
                                                                const model::ByteRange& range) {
    auto endpoint = std::make_shared<const GetVolatileBlob>(catalogId, layerId, dataHandle, range);
    auto& ec = clientExecutionContext_.executionContext();
    return execute(endpoint).flatMap(
        [&ec](const HttpResponse& r) -> Future<ResponseEntity> {
            if (r.status == 404) return HttpResponseOps::asNotFoundException<ResponseEntity>(r, ec);
            return Future<ResponseEntity>::ready(r.entity);
        },
        ec);
}

Future<Unit> DefaultVolatileBlobstoreService::deleteBlob(const std::string& catalogId, const std::string& layerId,
                                                         const std::string& dataHandle) {
    return deleted(std::make_shared<const DeleteVolatileBlob>(catalogId, layerId, dataHandle), "volatile delete",
                   dataHandle);
}

}  // namespace ostrel::platform::data::client::service::blobstore
