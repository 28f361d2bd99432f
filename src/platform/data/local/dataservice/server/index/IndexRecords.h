#pragma once

#include <boost/describe.hpp>
#include <boost/json.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/json/JsonRecords.h"
#include "base/json/JsonTree.h"
#include "base/json/JsonWriter.h"

// The JSON bodies of the local index API, keys in declaration order. An empty optional is left out when written; a
// missing key reads as an empty field. These are the API's own records, separate from the data client's.
namespace ostrel::platform::data::local::dataservice::server::index {

// One index field value. On the wire it is the bare JSON value: a string, an integer within the signed 64-bit range
// or a boolean. Any other JSON value (a fraction, an exponent, a number beyond the range, null, an array, an object)
// is refused, never converted.
struct Value {
    std::variant<bool, std::int64_t, std::string> value;
    bool operator==(const Value&) const = default;
};

struct ValueFormat {
    boost::json::value write(const Value& field) const {
        if (const auto* text = std::get_if<std::string>(&field.value))
            return boost::json::value(boost::json::string(*text));
        if (const auto* number = std::get_if<std::int64_t>(&field.value)) return boost::json::value(*number);
        return boost::json::value(std::get<bool>(field.value));
    }
    Value read(const boost::json::value& json) const {
        if (json.is_bool()) return Value{json.get_bool()};
        if (json.is_int64()) return Value{json.get_int64()};
        if (json.is_string()) return Value{std::string(json.get_string())};
        if (json.is_uint64()) {
            throw base::json::JsonRecordException(
                "", "the integer " + std::to_string(json.get_uint64()) + " is beyond the signed 64-bit range");
        }
        if (json.is_double()) {
            throw base::json::JsonRecordException(
                "", "a number with a fraction or an exponent, or beyond the signed 64-bit range, is no index value");
        }
        throw base::json::JsonRecordException("", "an index value must be a text, an integer or a boolean, not " +
                                                      std::string(base::json::kindName(json)));
    }
};
inline ValueFormat jsonFormat(base::json::FormatTag<Value>) {
    return {};
}

// One row as a client sends it; the service stamps it with the time of the request.
struct Index {
    std::optional<std::string> checksum;
    std::optional<std::string> crc;
    std::map<std::string, Value> fields;
    std::optional<std::string> id;
    std::optional<std::map<std::string, std::string>> metadata;
    std::optional<std::int64_t> size;
    bool operator==(const Index&) const = default;
};
BOOST_DESCRIBE_STRUCT(Index, (), (checksum, crc, fields, id, metadata, size))

// The body of an update: rows to add, ids of rows to remove, and whether the removed rows' blobs go too.
struct UpdateIndexRequest {
    std::optional<std::vector<Index>> additions;
    std::optional<std::vector<std::string>> removals;
    bool deleteBlob = false;
    bool operator==(const UpdateIndexRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(UpdateIndexRequest, (), (additions, removals, deleteBlob))

// The answer of a query: one row map per matching row.
struct DataResponse {
    std::vector<boost::json::object> data;
    bool operator==(const DataResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(DataResponse, (), (data))

struct DeleteResponse {
    std::string deleteId;
    bool operator==(const DeleteResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(DeleteResponse, (), (deleteId))

// The state of a deletion: "Processing", "Succeeded" or "Failed"; `count` is 0 unless it succeeded.
struct DeleteRequestStatus {
    static constexpr const char* Processing = "Processing";
    static constexpr const char* Succeeded = "Succeeded";
    static constexpr const char* Failed = "Failed";

    std::string deleteId;
    std::string state;
    std::string message;
    std::int32_t count = 0;
    bool operator==(const DeleteRequestStatus&) const = default;
};
BOOST_DESCRIBE_STRUCT(DeleteRequestStatus, (), (deleteId, state, message, count))

struct PartId {
    std::string partId;
    bool operator==(const PartId&) const = default;
};
BOOST_DESCRIBE_STRUCT(PartId, (), (partId))

struct PartsResponse {
    std::vector<PartId> parts;
    bool operator==(const PartsResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(PartsResponse, (), (parts))

// A record as compact JSON, keys in declaration order.
template <class T>
std::string writeBody(const T& record) {
    return base::json::writeCompactInOrder(base::json::toJson(record));
}

// The body of an insert: a JSON array of rows. The body of an update: a JSON object with "deleteBlob". Anything else
// (an empty body, text that is not JSON, another JSON kind, a member of the wrong kind, an index value that is none
// of the three kinds) is std::invalid_argument.
std::vector<Index> readRows(std::string_view body);
UpdateIndexRequest readUpdate(std::string_view body);

}  // namespace ostrel::platform::data::local::dataservice::server::index
