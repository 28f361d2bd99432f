#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace ostrel::platform::data::local::dataservice::db::model {

struct ObjectMetadata {
    // One stored object: a row of METADATA_OBJECT.
    struct ObjectMeta {
        std::string layer;
        std::string key;
        std::string blobId;
        std::string contentType;
        std::optional<std::string> contentEncoding;
        std::chrono::system_clock::time_point lastModified;
        std::int64_t size = 0;
        bool operator==(const ObjectMeta&) const = default;
    };

    // A key prefix that stands for the objects below it in a listing; never stored.
    struct CommonPrefixMeta {
        std::string layer;
        std::string key;
        bool operator==(const CommonPrefixMeta&) const = default;
    };

    // An entry of an object listing.
    using Meta = std::variant<ObjectMeta, CommonPrefixMeta>;

    static const std::string& key(const Meta& meta) {
        return std::visit([](const auto& m) -> const std::string& { return m.key; }, meta);
    }
};

}  // namespace ostrel::platform::data::local::dataservice::db::model
