#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/runtime/Source.h"
#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/server/ServiceApi.h"
#include "platform/data/local/dataservice/server/blob/BlobApi.h"
#include "platform/data/local/dataservice/server/blob/v2/ObjectStoreRecords.h"

namespace ostrel::platform::data::local::dataservice::server::blob::v2 {

// A byte range that starts at or after the end of an object of `size` bytes (answered 416 with
// "Content-Range: bytes */<size>").
class RangeNotSatisfiableException : public std::invalid_argument {
public:
    RangeNotSatisfiableException(const std::string& message, std::int64_t size)
        : std::invalid_argument(message), size_(size) {}
    std::int64_t size() const { return size_; }

private:
    std::int64_t size_;
};

// The headers of an object answer.
struct ObjectHeaders {
    // As stored (the route drops a charset parameter).
    std::string contentType;
    std::optional<std::string> contentEncoding;
    // RFC 1123 in GMT: "Wed, 1 May 2024 12:03:07 GMT".
    std::string lastModified;
    // The bytes the answer carries: the object's size, or the length of the clamped range.
    std::uint64_t contentLength = 0;
    // "bytes <first>-<last>/<size>" for a ranged read.
    std::optional<std::string> contentRange;
};

struct ObjectContent {
    ObjectHeaders headers;
    base::runtime::SourcePtr body;
};

// The operations of the object API by key over the objectstore layers of local catalogs. Missing catalogs, layers,
// objects and uploads fail with common::NoSuchElementException, bad input with std::invalid_argument. A body of
// announced length is read whole before it is stored; a chunked one is stored in pieces as it arrives.
class ByKeyApi : public ServiceApi {
public:
    virtual void cancelMultipartUploadByKey(const std::string& catalogId, const std::string& layerId,
                                            const std::string& multipartToken) = 0;
    virtual void completeMultipartUploadByKey(const std::string& catalogId, const std::string& layerId,
                                              const std::string& multipartToken,
                                              const MultipartCompletePayload& parts) = 0;
    virtual void deleteBlobByKey(const std::string& catalogId, const std::string& layerId, const std::string& key) = 0;
    // The object, or with a Range value ("bytes=first-last" or "bytes=first-") the bytes of that range with the
    // last position clamped to the object's end; RangeNotSatisfiableException when first is not inside the object.
    virtual ObjectContent getBlobByKey(const std::string& catalogId, const std::string& layerId, const std::string& key,
                                       const std::optional<std::string>& range) = 0;
    virtual ObjectHeaders getBlobMetadataByKey(const std::string& catalogId, const std::string& layerId,
                                               const std::string& key) = 0;
    virtual MultipartKeyUploadStatus getMultipartUploadStatusByKey(const std::string& catalogId,
                                                                   const std::string& layerId,
                                                                   const std::string& multipartToken) = 0;
    virtual KeysListResponse listKeys(const std::string& catalogId, const std::string& layerId,
                                      const std::optional<std::string>& parent,
                                      const std::optional<std::string>& pageToken, std::optional<std::int32_t> limit,
                                      std::optional<bool> deep) = 0;
    virtual void putBlobByKey(const std::string& catalogId, const std::string& layerId, const std::string& key,
                              const std::optional<std::string>& source, const std::optional<std::string>& contentType,
                              const std::optional<std::string>& contentEncoding, const BodyReader& body) = 0;
    virtual MultipartInitResponse startMultipartUploadByKey(const std::string& catalogId, const std::string& layerId,
                                                            const std::string& key,
                                                            const MultipartUploadByKeyMetadata& metadata) = 0;
    virtual PartId uploadPartByKey(const std::string& catalogId, const std::string& layerId,
                                   const std::string& multipartToken, std::int32_t partNumber,
                                   const std::optional<std::string>& source, const std::optional<std::string>& range,
                                   const BodyReader& body) = 0;
};

}  // namespace ostrel::platform::data::local::dataservice::server::blob::v2
