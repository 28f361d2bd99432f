#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/data/client/model/ObjectStoreRecords.h"
#include "platform/data/client/model/ZonedDateTime.h"
#include "platform/data/client/service/blobstore/model/UploadResult.h"

// The records that the blob v2 (object store) API and its client exchange.
namespace ostrel::platform::data::client::service::blobstore {

struct ObjectStoreListingItemRaw {
    std::string name;
    std::string type;
    std::optional<model::ZonedDateTime> lastModified;
    std::optional<std::int64_t> size;
    bool operator==(const ObjectStoreListingItemRaw&) const = default;
};
BOOST_DESCRIBE_STRUCT(ObjectStoreListingItemRaw, (), (name, type, lastModified, size))

struct ObjectStoreListingRaw {
    std::vector<ObjectStoreListingItemRaw> items;
    std::optional<std::string> pageToken;
    bool operator==(const ObjectStoreListingRaw&) const = default;
};
BOOST_DESCRIBE_STRUCT(ObjectStoreListingRaw, (), (items, pageToken))

// Built from the headers of a HEAD answer, never read as JSON.
struct ObjectStoreMetadataRaw {
    model::ZonedDateTime lastModified;
    std::int64_t contentLength = 0;
    std::optional<std::string> contentType;
    std::optional<std::string> contentEncoding;
    bool operator==(const ObjectStoreMetadataRaw&) const = default;
};

// The steps of a multipart upload travel as the model's records of them.
using ObjectStoreMultipartTokenRaw = model::ObjectMultipartToken;
using ObjectStoreUploadPartRaw = model::ObjectUploadPart;
using ObjectStoreUploadPartsRaw = model::ObjectStoreUploadResult;

// The fold of the answers of an object upload.
inline constexpr char ObjectStoreSingleUploadResultName[] = "ObjectStoreSingleUploadResult";
using ObjectStoreUploadResultRaw = UploadResultOf<ObjectStoreUploadPartRaw, ObjectStoreSingleUploadResultName>;

}  // namespace ostrel::platform::data::client::service::blobstore
