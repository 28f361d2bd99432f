#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "base/runtime/Source.h"
#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/server/ServiceApi.h"
#include "platform/data/local/dataservice/server/blob/BlobRecords.h"

namespace ostrel::platform::data::local::dataservice::server::blob {

// A stored blob as it is read: its length and a source of its bytes, with the content headers of its layer.
struct BlobStream {
    std::string contentType;
    std::optional<std::string> contentEncoding;
    std::uint64_t size = 0;
    base::runtime::SourcePtr source;
};

// A request body: hands its bytes to the receiver as they arrive; false when the body ended before its end or the
// receiver answered false. `announced`: the length the request announced for it, when it did; `limit`: the most
// bytes it may have.
struct BodyReader {
    using Receiver = std::function<bool(const std::byte* data, std::size_t size)>;
    std::function<bool(const Receiver& receiver)> read;
    std::optional<std::uint64_t> announced;
    std::uint64_t limit = std::numeric_limits<std::uint64_t>::max();
    bool operator()(const Receiver& receiver) const { return read(receiver); }
};

// The operations of the blob API by data handle, one per route. Ids are the path's texts, handed on unchecked.
// Failures: common::NoSuchElementException (not found), std::invalid_argument (bad input), BlobConflictException
// (the handle holds a blob), base::httpserver::RequestBodyTooLargeException (beyond the upload limit). A body that
// ends before its end stores nothing.
class BlobApi : public ServiceApi {
public:
    virtual void checkHandleExists(const std::string& catalogId, const std::string& layerId,
                                   const std::string& dataHandle) = 0;
    virtual BlobStream getBlob(const std::string& catalogId, const std::string& layerId,
                               const std::string& dataHandle) = 0;
    virtual void putBlob(const std::string& catalogId, const std::string& layerId, const std::string& dataHandle,
                         const BodyReader& body) = 0;
    // The number of blobs removed, 0 or 1.
    virtual int deleteBlob(const std::string& catalogId, const std::string& layerId, const std::string& dataHandle) = 0;
    // `apiUrl` is the absolute address of the API ("http://host:port/blobstore/v1"), the start of the links.
    virtual BlobInitResponse startMultipartUpload(const std::string& catalogId, const std::string& layerId,
                                                  const std::string& dataHandle, const MultipartUploadMetadata& body,
                                                  const std::string& apiUrl) = 0;
    virtual void uploadPart(const std::string& catalogId, const std::string& layerId, const std::string& dataHandle,
                            const std::string& multiPartToken, const std::optional<std::string>& partNumber,
                            const BodyReader& body) = 0;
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
