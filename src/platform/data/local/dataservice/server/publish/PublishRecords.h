#pragma once

#include <boost/describe.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/json/JsonRecords.h"
#include "base/json/JsonRequiredKeys.h"
#include "base/json/JsonTree.h"
#include "base/json/JsonWriter.h"

// The JSON bodies of the local publish API and of the ingest API, keys in declaration order. An empty optional is
// left out when written; only `partition` of a `Partition` is required when a body is read.
namespace ostrel::platform::data::local::dataservice::server::publish {

// The state of a publication; written whole, read leniently (a request's details are ignored).
struct Details {
    std::string state;
    std::string message;
    std::int64_t started = 0;
    std::int64_t modified = 0;
    std::int64_t expires = 0;
    static constexpr std::string_view jsonDefaults[] = {"state", "message", "started", "modified", "expires"};
    bool operator==(const Details&) const = default;
};
BOOST_DESCRIBE_STRUCT(Details, (), (state, message, started, modified, expires))

// A dependency of the catalog version that a publication creates. Every field is required by the mapper, which
// refuses an absent one as not found.
struct VersionDependency {
    std::optional<bool> direct;
    std::optional<std::string> zri;
    std::optional<std::int64_t> version;
    bool operator==(const VersionDependency&) const = default;
};
BOOST_DESCRIBE_STRUCT(VersionDependency, (), (direct, zri, version))

// The body of opening (only `layerIds`, `catalogVersion` and `versionDependencies` are read) and the answer of
// opening and reading.
struct Publication {
    std::optional<std::string> id;
    std::optional<Details> details;
    std::optional<std::vector<std::string>> layerIds;
    std::optional<std::string> catalogId;
    std::optional<std::int64_t> catalogVersion;
    std::optional<std::vector<VersionDependency>> versionDependencies;
    bool operator==(const Publication&) const = default;
};
BOOST_DESCRIBE_STRUCT(Publication, (), (id, details, layerIds, catalogId, catalogVersion, versionDependencies))

// One partition of an upload or one message of an ingest. `data` is standard base64; `timestamp` is milliseconds
// since the epoch.
struct Partition {
    std::string partition;
    std::optional<std::string> checksum;
    std::optional<std::string> crc;
    std::optional<std::int64_t> compressedDataSize;
    std::optional<std::int64_t> dataSize;
    std::optional<std::string> data;
    std::optional<std::string> dataHandle;
    std::optional<std::int64_t> timestamp;
    bool operator==(const Partition&) const = default;
};
BOOST_DESCRIBE_STRUCT(Partition, (),
                      (partition, checksum, crc, compressedDataSize, dataSize, data, dataHandle, timestamp))

// The body of an upload and of an ingest; an absent or null list is empty.
struct Partitions {
    std::vector<Partition> partitions;
    bool operator==(const Partitions&) const = default;
};
BOOST_DESCRIBE_STRUCT(Partitions, (), (partitions))

// A record as compact JSON, keys in declaration order.
template <class T>
std::string writeBody(const T& record) {
    return base::json::writeCompactInOrder(base::json::toJson(record));
}

// Whether a body declared with this content type reads as JSON: "application/json", a "+json" type, no type at all
// and types the service does not know do; known types of other formats ("text/plain", forms, XML, ...) do not.
bool isJsonContentType(std::string_view contentType);

// A request body read as the record: a JSON object with every required key and known keys of the right kinds.
// Anything else (an empty body, JSON null, an array, a body declared as a non-JSON type) is an invalid argument
// (400).
template <class T>
T readBody(std::string_view text, std::string_view contentType = {}) {
    if (!isJsonContentType(contentType)) {
        throw std::invalid_argument("Invalid request body: not JSON (" + std::string(contentType) + ")");
    }
    boost::json::value parsed;
    try {
        parsed = base::json::parseJson(text);
    } catch (const std::exception& failure) {
        throw std::invalid_argument(std::string("Invalid request body: not JSON: ") + failure.what());
    }
    if (!parsed.is_object()) throw std::invalid_argument("Invalid request body: not a JSON object");
    try {
        base::json::requireKeys<T>(parsed);
        if constexpr (std::is_same_v<T, Partitions>) {
            // A null entry has no `partition` either.
            if (const auto* entries = parsed.as_object().if_contains("partitions"); entries && entries->is_array()) {
                for (std::size_t i = 0; i < entries->as_array().size(); ++i) {
                    if (entries->as_array()[i].is_null()) {
                        throw base::json::JsonRecordException("partitions[" + std::to_string(i) + "]",
                                                              "missing required value");
                    }
                }
            }
        }
        return base::json::fromJson<T>(parsed);
    } catch (const base::json::JsonRecordException& failure) {
        throw std::invalid_argument(std::string("Invalid request body: ") + failure.what());
    }
}

}  // namespace ostrel::platform::data::local::dataservice::server::publish
