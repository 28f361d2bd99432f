#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <variant>

namespace ostrel::platform::data::local::dataservice::db::model {

// An operation that the local index store does not offer (answered 400).
class UnsupportedOperationException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A broken internal expectation; the message starts with "assertion failed: " (answered 400).
class AssertionFailure : public std::runtime_error {
public:
    explicit AssertionFailure(const std::string& message) : std::runtime_error("assertion failed: " + message) {}
};

// The index model of index layers: index types, index values and index rows.
struct Index {
    // A dynamically typed raw value, as the index API's JSON reader or a database column gives it.
    using RawValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string>;
    // The raw value of an index value: a boolean, a 64-bit integer or a text.
    using Value = std::variant<bool, std::int64_t, std::string>;
    using Instant = std::chrono::sys_time<std::chrono::milliseconds>;

    // The typed value of one index field. `parameter` is the zoom level of a tile value and the duration of a
    // time-window value, 0 for the other kinds.
    class IndexValue {
    public:
        enum class Kind { Bool, Int, String, OstrelTile, TimeWindow };

        static IndexValue boolValue(bool value) { return IndexValue(Kind::Bool, value, 0); }
        static IndexValue intValue(std::int64_t value) { return IndexValue(Kind::Int, value, 0); }
        static IndexValue stringValue(std::string value) { return IndexValue(Kind::String, std::move(value), 0); }
        // Fails with std::invalid_argument unless `value` is a valid tile id of level `zoomLevel`.
        static IndexValue ostrelTileValue(std::int64_t value, std::int32_t zoomLevel);
        static IndexValue timeWindowValue(std::int64_t value, std::int32_t duration) {
            return IndexValue(Kind::TimeWindow, value, duration);
        }

        Kind kind() const { return kind_; }
        const Value& value() const { return value_; }
        std::int32_t zoomLevel() const { return parameter_; }
        std::int32_t duration() const { return parameter_; }
        // What the store writes into the field's column: 1/0, the integer, the text, the tile id, or the start of
        // the value's window (floor division, so -1 falls into the window that starts at -duration).
        Value columnValue() const;
        // "TimeWindowIndexValue(1200000,600000)".
        std::string toString() const;
        bool operator==(const IndexValue&) const = default;

    private:
        IndexValue(Kind kind, Value value, std::int32_t parameter)
            : kind_(kind), value_(std::move(value)), parameter_(parameter) {}
        Kind kind_;
        Value value_;
        std::int32_t parameter_;
    };

    // An index type: bool, int, string, ostreltile of a zoom level, timewindow of a duration. Equal by value.
    class IndexType {
    public:
        enum class Kind { Bool, Int, String, OstrelTile, TimeWindow };

        static IndexType Bool() { return IndexType(Kind::Bool, 0); }
        static IndexType Int() { return IndexType(Kind::Int, 0); }
        static IndexType String() { return IndexType(Kind::String, 0); }
        static IndexType OstrelTile(std::int32_t zoomLevel) { return IndexType(Kind::OstrelTile, zoomLevel); }
        // Fails with "requirement failed: Minimum duration is 600000, given: <d>" below 600000.
        static IndexType TimeWindow(std::int32_t duration);
        // The type of a name (any letter case), with the duration of a timewindow and the zoom level of an
        // ostreltile; fails with std::invalid_argument on an unknown name or a missing parameter.
        static IndexType apply(const std::string& name, std::optional<std::int32_t> duration,
                               std::optional<std::int32_t> zoomLevel);

        Kind kind() const { return kind_; }
        const std::string& id() const;
        std::int32_t zoomLevel() const { return parameter_; }
        std::int32_t duration() const { return parameter_; }
        // (id, duration, zoom level): the stored form of the type.
        std::tuple<std::string, std::optional<std::int32_t>, std::optional<std::int32_t>> unapply() const;
        // The index value of a raw value of the type's one raw kind; fails with "value <v> cannot be converted to
        // type <id>" for any other raw value.
        IndexValue valueOf(const RawValue& value) const;
        std::string toString() const { return id(); }
        bool operator==(const IndexType&) const = default;
        bool operator<(const IndexType& other) const {
            return std::tie(kind_, parameter_) < std::tie(other.kind_, other.parameter_);
        }

    private:
        IndexType(Kind kind, std::int32_t parameter) : kind_(kind), parameter_(parameter) {}
        Kind kind_;
        std::int32_t parameter_;
    };

    // One index row. Built through the constructor, which checks the id (lower-case UUID) and a non-empty checksum
    // (hexadecimal of even length).
    class Partition {
    public:
        Partition(std::string id, std::optional<std::int64_t> size, std::optional<std::string> checksum,
                  std::optional<std::string> crc, std::optional<std::string> metadata, Instant timestamp,
                  std::map<std::string, IndexValue> fields);

        const std::string& id() const { return id_; }
        const std::optional<std::int64_t>& size() const { return size_; }
        const std::optional<std::string>& checksum() const { return checksum_; }
        const std::optional<std::string>& crc() const { return crc_; }
        const std::optional<std::string>& metadata() const { return metadata_; }
        Instant timestamp() const { return timestamp_; }
        const std::map<std::string, IndexValue>& fields() const { return fields_; }
        bool operator==(const Partition&) const = default;

    private:
        std::string id_;
        std::optional<std::int64_t> size_;
        std::optional<std::string> checksum_;
        std::optional<std::string> crc_;
        std::optional<std::string> metadata_;
        Instant timestamp_;
        std::map<std::string, IndexValue> fields_;
    };

    // The start of the window of `value`: floor(value / duration) * duration (no overflow for any 64-bit value).
    static std::int64_t windowStart(std::int64_t value, std::int32_t duration);
    // The text of a raw value in messages: decimal numbers, true/false, texts unchanged, null for nothing.
    static std::string rawText(const RawValue& value);
};

}  // namespace ostrel::platform::data::local::dataservice::db::model
