/*
 * Reads UUIDs and date-times out of JSON texts and hashes both values. The two read methods share
 * one shape: a value that is no string, or a text that does not parse, leaves an optional empty,
 * and that empty optional raises the JsonRecordException.
 */
#include "platform/cli/apiclient/RecordValueTypes.h"

#include <stdexcept>

#include "base/json/JsonTree.h"
#include "base/json/JsonWriter.h"

namespace ostrel::platform::cli::records {

namespace {

// Quotes a string's content, so the message shows the rejected text; other values are named by
// kind alone.
std::string kindText(const boost::json::value& json) {
    return json.is_string() ? "\"" + std::string(json.get_string()) + "\"" : std::string(base::json::kindName(json));
}

}  // namespace

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    std::string canonical(text);
    for (std::size_t i = 0; i < canonical.size(); ++i) {
        char& c = canonical[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return std::nullopt;
        } else if (c >= 'A' && c <= 'F') {
            // Folding case here lets equality and the hash work on the plain text: "AB" and "ab"
            // both end as "ab".
            c = static_cast<char>(c - 'A' + 'a');
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return std::nullopt;
        }
    }
    return Uuid(std::move(canonical));
}

Uuid Uuid::fromString(std::string_view text) {
    auto uuid = parse(text);
    if (!uuid) throw std::invalid_argument("Invalid UUID string: " + std::string(text));
    return std::move(*uuid);
}

std::int32_t Uuid::hashCode() const {
    return static_cast<std::int32_t>(base::json::keyHash(text_));
}

// Hashes the text that write produces, not the shorter one of toString, so 12:00 is hashed as
// 12:00:00Z.
std::int32_t OffsetDateTime::hashCode() const {
    return static_cast<std::int32_t>(base::json::keyHash(base::json::formatInstant(instant)));
}

Uuid UuidFormat::read(const boost::json::value& json) const {
    std::optional<Uuid> uuid;
    if (json.is_string()) uuid = Uuid::parse(json.get_string());
    if (!uuid) throw base::json::JsonRecordException("", "expected a UUID, found " + kindText(json));
    return std::move(*uuid);
}

OffsetDateTime OffsetDateTimeFormat::read(const boost::json::value& json) const {
    std::optional<base::json::TimePoint> instant;
    if (json.is_string()) instant = base::json::parseDateTime(json.get_string());
    if (!instant)
        throw base::json::JsonRecordException("", "expected a date-time with an offset, found " + kindText(json));
    return OffsetDateTime{*instant};
}

}  // namespace ostrel::platform::cli::records
