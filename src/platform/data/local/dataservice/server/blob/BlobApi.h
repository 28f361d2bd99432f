#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/server/blob/BlobRecords.h"

namespace ostrel::platform::data::local::dataservice::server::blob {

// A stored blob with the content headers of its layer.
struct BlobContent {
    std::string contentType;
    std::optional<std::string> contentEncoding;
    common::db::Bytes bytes;
};

// The operations of the blob API by data handle, one per route. Ids are the path's texts, handed on unchecked.
// Failures: common::NoSuchElementException (not found), std::invalid_argument (bad input), BlobConflictException
// (the handle holds a blob), base::httpserver::RequestBodyTooLargeException (beyond the upload limit).
class BlobApi {
public:
    virtual ~BlobApi() = default;

    virtual void checkHandleExists(const std::string& catalogId, const std::string& layerId,
                                   const std::string& dataHandle) = 0;
    virtual BlobContent getBlob(const std::string& catalogId, const std::string& layerId,
                                const std::string& dataHandle) = 0;
    virtual void putBlob(const std::string& catalogId, const std::string& layerId, const std::string& dataHandle,
                         const common::db::Bytes& body) = 0;
    // The number of blobs removed, 0 or 1.
    virtual int deleteBlob(const std::string& catalogId, const std::string& layerId, const std::string& dataHandle) = 0;
    // `apiUrl` is the absolute address of the API ("http://host:port/blobstore/v1"), the start of the links.
    virtual BlobInitResponse startMultipartUpload(const std::string& catalogId, const std::string& layerId,
                                                  const std::string& dataHandle, const MultipartUploadMetadata& body,
                                                  const std::string& apiUrl) = 0;
    virtual void uploadPart(const std::string& catalogId, const std::string& layerId, const std::string& dataHandle,
                            const std::string& multiPartToken, const std::optional<std::string>& partNumber,
                            common::db::Bytes body) = 0;
    virtual void completeMultipartUpload(const std::string& catalogId, const std::string& layerId,
                                         const std::string& dataHandle, const std::string& multiPartToken,
                                         const MultipartCompleteRequest& parts) = 0;
    virtual BlobstoreStatus getMultipartUploadStatus(const std::string& catalogId, const std::string& layerId,
                                                     const std::string& dataHandle,
                                                     const std::string& multiPartToken) = 0;
    virtual void cancelMultipartUpload(const std::string& catalogId, const std::string& layerId,
                                       const std::string& dataHandle, const std::string& multiPartToken) = 0;
};

}  // namespace ostrel::platform::data::local::dataservice::server::blob
