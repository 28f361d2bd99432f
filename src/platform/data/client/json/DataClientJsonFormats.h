#pragma once

#include <boost/json/value.hpp>
#include <string>
#include <string_view>

#include "base/json/JsonRecords.h"
#include "base/json/JsonRequiredKeys.h"
#include "zri/ZRI.h"

namespace ostrel::zri {

// A resource name travels as the JSON string of its text form, read back through ZRI::fromString.
inline base::json::TextFormat<ZRI> jsonFormat(base::json::FormatTag<ZRI>) {
    return base::json::TextFormat<ZRI>([](const ZRI& zri) { return zri.toString(); }, &ZRI::fromString);
}

}  // namespace ostrel::zri

namespace ostrel::platform::data::client {

// A format entry that writes a value as the JSON string of its text form and reads it back through a parser.
template <class T>
using ToStringSerializer = base::json::TextFormat<T>;

// The record mapping of a format set (base/json/JsonRecords.h, with the formats that types attach to themselves):
// reading fails on a malformed text, a value of the wrong kind and a missing required key (base/json/
// JsonRequiredKeys.h), ignores unknown keys, and reads an absent optional as empty and an absent sequence or map as
// empty; writing gives compact JSON with the keys of each record in declared order and empty optionals left out.
// Failures are JsonRecordException, or a format's own (an enum's std::invalid_argument, a resource name's parse
// failure).
class JsonFormatSet {
public:
    template <class T>
    T fromJson(const boost::json::value& json) const {
        if (json.is_null() && !base::json::detail::IsOptional<T>::value) {
            throw base::json::JsonRecordException("", "expected a value, found null");
        }
        T value = base::json::detail::readValue<T>(json);
        base::json::requireKeys<T>(json);
        return value;
    }

    template <class T>
    T read(std::string_view text) const {
        return fromJson<T>(base::json::parseJson(text));
    }

    template <class T>
    std::string write(const T& value) const {
        return base::json::writeCompactInOrder(base::json::toJson(value));
    }
};

// The data client's format set. Its types carry their formats: resource names as text (above), date-times with
// their zone (base::json::ZonedDateTime), enums through EnumSerializer, the GeoJSON model (geojson/).
class DataClientJsonFormats : public JsonFormatSet {
public:
    // The set handed to the body readers.
    static const DataClientJsonFormats JsonFormats;
};

inline const DataClientJsonFormats DataClientJsonFormats::JsonFormats{};

}  // namespace ostrel::platform::data::client
