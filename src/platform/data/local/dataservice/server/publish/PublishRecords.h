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
#include "platform/data/client/model/Publication.h"
#include "platform/data/local/dataservice/server/BaseServlet.h"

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

// One partition of an upload or one message of an ingest (`data` standard base64, `timestamp` milliseconds since
// the epoch), and the body of an upload and of an ingest (an absent or null list is empty): the bodies that the
// data client sends.
using Partition = client::model::PublicationPartition;
using Partitions = client::model::PublicationPartitions;

// A record as compact JSON, keys in declaration order.
template <class T>
std::string writeBody(const T& record) {
    return base::json::writeCompactInOrder(base::json::toJson(record));
}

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
