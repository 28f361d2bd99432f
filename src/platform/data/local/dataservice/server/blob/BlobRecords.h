#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/JsonRecords.h"
#include "base/json/JsonWriter.h"

// The JSON bodies of the blob API by data handle: every field optional, keys in declaration order.
namespace ostrel::platform::data::local::dataservice::server::blob {

struct BlobstoreLink {
    std::optional<std::string> href;
    std::optional<std::string> method;
    bool operator==(const BlobstoreLink&) const = default;
};
BOOST_DESCRIBE_STRUCT(BlobstoreLink, (), (href, method))

struct BlobstoreLinks {
    std::optional<BlobstoreLink> complete;
    std::optional<BlobstoreLink> delete_;
    std::optional<BlobstoreLink> status;
    std::optional<BlobstoreLink> uploadPart;
    static constexpr base::json::Rename jsonNames[] = {{"delete_", "delete"}};
    bool operator==(const BlobstoreLinks&) const = default;
};
BOOST_DESCRIBE_STRUCT(BlobstoreLinks, (), (complete, delete_, status, uploadPart))

// The answer to the start of a multipart upload.
struct BlobInitResponse {
    std::optional<BlobstoreLinks> links;
    bool operator==(const BlobInitResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(BlobInitResponse, (), (links))

// "pending", "completed" or "cancelled".
struct BlobstoreStatus {
    std::optional<std::string> status;
    bool operator==(const BlobstoreStatus&) const = default;
};
BOOST_DESCRIBE_STRUCT(BlobstoreStatus, (), (status))

struct MultipartCompletePart {
    std::optional<std::string> etag;
    std::optional<std::int32_t> number;
    bool operator==(const MultipartCompletePart&) const = default;
};
BOOST_DESCRIBE_STRUCT(MultipartCompletePart, (), (etag, number))

// The body of a completion: the upload's own parts make the blob, and every numbered part it lists must be among them.
struct MultipartCompleteRequest {
    std::optional<std::vector<MultipartCompletePart>> parts;
    bool operator==(const MultipartCompleteRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(MultipartCompleteRequest, (), (parts))

// The body of a start; read and not used (a blob is served with its layer's content type and encoding).
struct MultipartUploadMetadata {
    std::optional<std::string> contentEncoding;
    std::optional<std::string> contentType;
    bool operator==(const MultipartUploadMetadata&) const = default;
};
BOOST_DESCRIBE_STRUCT(MultipartUploadMetadata, (), (contentEncoding, contentType))

// A record as compact JSON, keys in declaration order.
template <class T>
std::string writeBody(const T& record) {
    return base::json::writeCompactInOrder(base::json::toJson(record));
}

// A request body read as the record: a JSON object whose known keys have the right kinds; std::invalid_argument
// for anything else (an empty body included).
template <class T>
T readBody(std::string_view text) {
    boost::json::value parsed;
    try {
        parsed = base::json::parseJson(text);
    } catch (const std::exception& failure) {
        throw std::invalid_argument(std::string("The request body is not JSON: ") + failure.what());
    }
    if (!parsed.is_object()) throw std::invalid_argument("The request body is not a JSON object");
    try {
        return base::json::fromJson<T>(parsed);
    } catch (const base::json::JsonRecordException& failure) {
        throw std::invalid_argument(std::string("The request body is invalid: ") + failure.what());
    }
}

}  // namespace ostrel::platform::data::local::dataservice::server::blob
