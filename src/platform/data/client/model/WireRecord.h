#pragma once

#include <boost/json/value.hpp>

#include "base/json/JsonRecords.h"
#include "base/json/JsonRequiredKeys.h"

namespace ostrel::platform::data::client::model {

// A record read from a JSON object by its field names, as the data client's format set reads (unknown keys ignored,
// a missing or null optional or sequence empty, any other missing key refused). Records read this way hold resource
// names as texts, which their reader parses afterwards. Failures are JsonRecordException.
template <class T>
T readWireRecord(const boost::json::value& json) {
    if (!json.is_object()) {
        base::json::detail::wrongKind("an object", json);
    }
    T record = base::json::fromJson<T>(json);
    base::json::requireKeys<T>(json);
    return record;
}

}  // namespace ostrel::platform::data::client::model
