#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/text/EnumText.h"
#include "platform/data/client/model/Layer.h"
#include "platform/data/client/model/ZonedDateTime.h"

// What the object store of an object-store layer reports about its keys, and the steps of a multipart upload.
namespace ostrel::platform::data::client::model {

struct ObjectMetadata {
    ZonedDateTime lastModified;
    std::int64_t size = 0;
    std::optional<std::string> contentType;
    std::optional<ContentEncoding> contentEncoding;
    bool operator==(const ObjectMetadata&) const = default;
};
BOOST_DESCRIBE_STRUCT(ObjectMetadata, (), (lastModified, size, contentType, contentEncoding))

// The kind of a listing entry; the text form is the store's text ("object", "commonPrefix").
enum class ObjectStoreKeyType { Object, CommonPrefix };
BOOST_DESCRIBE_ENUM(ObjectStoreKeyType, Object, CommonPrefix)
constexpr auto enumWireTexts(ObjectStoreKeyType) {
    return base::text::wireTextsInOrder<ObjectStoreKeyType>({"object", "commonPrefix"});
}

// One entry of a key listing: an object, or a common key prefix.
struct ObjectStoreListItem {
    std::string name;
    ObjectStoreKeyType keyType = ObjectStoreKeyType::Object;
    std::optional<ZonedDateTime> lastModified;
    std::optional<std::int64_t> size;
    bool operator==(const ObjectStoreListItem&) const = default;
};
BOOST_DESCRIBE_STRUCT(ObjectStoreListItem, (), (name, keyType, lastModified, size))

struct ObjectMultipartToken {
    std::string multipartToken;
    bool operator==(const ObjectMultipartToken&) const = default;
};
BOOST_DESCRIBE_STRUCT(ObjectMultipartToken, (), (multipartToken))

struct ObjectUploadPart {
    std::int32_t number = 0;
    std::string id;
    bool operator==(const ObjectUploadPart&) const = default;
};
BOOST_DESCRIBE_STRUCT(ObjectUploadPart, (), (number, id))

// The uploaded parts of one multipart upload, in the order in which they complete it.
struct ObjectStoreUploadResult {
    std::vector<ObjectUploadPart> parts;
    bool operator==(const ObjectStoreUploadResult&) const = default;
};
BOOST_DESCRIBE_STRUCT(ObjectStoreUploadResult, (), (parts))

}  // namespace ostrel::platform::data::client::model
