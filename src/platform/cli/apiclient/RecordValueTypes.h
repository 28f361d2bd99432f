#pragma once

#include <boost/json.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json/DateTimeText.h"
#include "base/json/JsonRecords.h"

// Value types of the generated REST records that the JSON record mapper does not know by itself: UUIDs and
// date-times held at offset zero. Both travel as JSON texts.
namespace ostrel::platform::cli::records {

// A UUID in its canonical form: 36 characters, 8-4-4-4-12 lower-case hexadecimal digits.
class Uuid {
public:
    Uuid() = default;

    // The UUID of a text in the 8-4-4-4-12 form (letter case ignored); none for any other text.
    static std::optional<Uuid> parse(std::string_view text);
    // As parse, failing with std::invalid_argument "Invalid UUID string: <text>".
    static Uuid fromString(std::string_view text);

    const std::string& toString() const { return text_; }
    std::int32_t hashCode() const;

    bool operator==(const Uuid&) const = default;

private:
    explicit Uuid(std::string text) : text_(std::move(text)) {}
    std::string text_ = "00000000-0000-0000-0000-000000000000";
};

// A point in time read from any ISO-8601 offset and held at offset zero; written with its seconds always, a fraction
// only when there is one, and "Z" (2024-07-01T12:00:00Z); its text form leaves zero seconds out (2024-07-01T12:00Z).
struct OffsetDateTime {
    base::json::TimePoint instant;

    std::string toString() const { return base::json::formatDateTime(instant); }
    std::int32_t hashCode() const;
    bool operator==(const OffsetDateTime&) const = default;
};

// The JSON text of a UUID; any other JSON value, or a text that is no UUID, fails the reading.
struct UuidFormat {
    boost::json::value write(const Uuid& value) const { return boost::json::string(value.toString()); }
    Uuid read(const boost::json::value& json) const;
};
inline UuidFormat jsonFormat(base::json::FormatTag<Uuid>) {
    return {};
}

// The JSON text of a date-time; any other JSON value, or a text without a date, a time and an offset, fails.
struct OffsetDateTimeFormat {
    boost::json::value write(const OffsetDateTime& value) const {
        return boost::json::string(base::json::formatInstant(value.instant));
    }
    OffsetDateTime read(const boost::json::value& json) const;
};
inline OffsetDateTimeFormat jsonFormat(base::json::FormatTag<OffsetDateTime>) {
    return {};
}

}  // namespace ostrel::platform::cli::records
