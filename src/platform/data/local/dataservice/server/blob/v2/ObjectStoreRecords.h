#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The JSON bodies of the object API by key (/blobstore/v2), written and read by their field names.
namespace ostrel::platform::data::local::dataservice::server::blob::v2 {

// One entry of a key listing: an object (all four fields) or a common prefix (`name` and `type` only).
struct KeysListObjectItemResponse {
    std::string name;
    std::optional<std::int64_t> size;
    // ISO-8601 date-time with the offset of the service machine's zone, seconds always written.
    std::optional<std::string> lastModified;
    std::string type;
    bool operator==(const KeysListObjectItemResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(KeysListObjectItemResponse, (), (name, size, lastModified, type))

struct KeysListResponse {
    std::optional<std::string> pageToken;
    std::vector<KeysListObjectItemResponse> items;
    bool operator==(const KeysListResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(KeysListResponse, (), (pageToken, items))

struct MultipartInitResponse {
    std::string multipartToken;
    bool operator==(const MultipartInitResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(MultipartInitResponse, (), (multipartToken))

struct MultipartKeyUploadStatus {
    std::string status;
    bool operator==(const MultipartKeyUploadStatus&) const = default;
};
BOOST_DESCRIBE_STRUCT(MultipartKeyUploadStatus, (), (status))

struct PartId {
    std::string id;
    bool operator==(const PartId&) const = default;
};
BOOST_DESCRIBE_STRUCT(PartId, (), (id))

// The body that starts a multipart upload; `contentType` is required.
struct MultipartUploadByKeyMetadata {
    std::string contentType;
    std::optional<std::string> contentEncoding;
    bool operator==(const MultipartUploadByKeyMetadata&) const = default;

    // std::invalid_argument for a body that is no JSON object, lacks `contentType` or holds a value of the wrong
    // kind.
    static MultipartUploadByKeyMetadata read(std::string_view body);
};
BOOST_DESCRIBE_STRUCT(MultipartUploadByKeyMetadata, (), (contentType, contentEncoding))

struct MultipartCompletePayloadPart {
    std::string id;
    std::int32_t number = 0;
    bool operator==(const MultipartCompletePayloadPart&) const = default;
};
BOOST_DESCRIBE_STRUCT(MultipartCompletePayloadPart, (), (id, number))

// The body that completes a multipart upload; without `parts` every uploaded part makes the object.
struct MultipartCompletePayload {
    std::optional<std::vector<MultipartCompletePayloadPart>> parts;
    bool operator==(const MultipartCompletePayload&) const = default;

    // std::invalid_argument for a body that is no JSON object, a part without `id` or `number`, or a value of the
    // wrong kind.
    static MultipartCompletePayload read(std::string_view body);
};
BOOST_DESCRIBE_STRUCT(MultipartCompletePayload, (), (parts))

// The compact JSON text of an answer record.
template <class T>
std::string toJsonText(const T& record);

}  // namespace ostrel::platform::data::local::dataservice::server::blob::v2
