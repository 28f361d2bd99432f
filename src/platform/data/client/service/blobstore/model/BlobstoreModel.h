#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/data/client/json/BlobstoreJsonFormats.h"
#include "platform/data/client/service/blobstore/model/UploadResult.h"

// The records that the blob v1 API and its client exchange.
namespace ostrel::platform::data::client::service::blobstore {

using client::ActionLink;
using client::UploadLinks;

// One uploaded part; `etag` exactly as the server's ETag header rendered it (quotes and a weak marker kept).
struct UploadPart {
    std::int32_t number = 0;
    std::string etag;
    bool operator==(const UploadPart&) const = default;
};
BOOST_DESCRIBE_STRUCT(UploadPart, (), (number, etag))

// The parts of a multipart upload; only `parts` goes on the wire.
struct UploadParts {
    std::int64_t size = 0;
    std::optional<std::int64_t> compressedSize;
    std::optional<std::string> checksum;
    std::vector<UploadPart> parts;
    bool operator==(const UploadParts&) const = default;
};

// The state of a multipart upload: "completed" and "failed" (exact) end it, any other text means in progress.
struct UploadStatus {
    std::string status;
    bool isComplete = false;
    bool isFailure = false;
    bool isFinish = false;

    UploadStatus() = default;
    explicit UploadStatus(std::string s)
        : status(std::move(s)),
          isComplete(status == "completed"),
          isFailure(status == "failed"),
          isFinish(isComplete || isFailure) {}
    bool operator==(const UploadStatus& o) const { return status == o.status; }
};

struct UploadStatusWire {
    std::string status;
};
BOOST_DESCRIBE_STRUCT(UploadStatusWire, (), (status))

struct ExistingObjectResponse {
    std::int64_t contentLength = 0;
    bool operator==(const ExistingObjectResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(ExistingObjectResponse, (), (contentLength))

struct ConflictProblemResponse {
    ExistingObjectResponse existingObject;
    bool operator==(const ConflictProblemResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(ConflictProblemResponse, (), (existingObject))

// A blob already exists under the data handle; `message` is the server's answer text.
class BlobConflictException : public std::runtime_error {
public:
    BlobConflictException(std::string message, std::string dataHandle, ConflictProblemResponse existingObject)
        : std::runtime_error(message),
          message_(std::move(message)),
          dataHandle_(std::move(dataHandle)),
          existingObject_(existingObject) {}
    const std::string& message() const { return message_; }
    const std::string& dataHandle() const { return dataHandle_; }
    const ConflictProblemResponse& existingObject() const { return existingObject_; }

private:
    std::string message_;
    std::string dataHandle_;
    ConflictProblemResponse existingObject_;
};

// The fold of the outcomes of a blob upload.
inline constexpr char UploadSingleDataResultName[] = "UploadSingleDataResult";
using UploadDataResult = UploadResultOf<UploadPart, UploadSingleDataResultName>;

}  // namespace ostrel::platform::data::client::service::blobstore
