#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "base/json/JsonRecords.h"
#include "base/json/JsonRequiredKeys.h"

namespace ostrel::platform::data::local::dataservice::server {

// The record of a request body that is a JSON object whose members have the record's types; with `requireAllKeys`,
// every field without an empty value of its own must have its key too. Anything else is std::invalid_argument
// "Invalid request body: <why>".
template <class T>
T readObjectBody(std::string_view text, bool requireAllKeys = false) {
    try {
        const auto json = base::json::parseJson(text);
        if (!json.is_object()) throw base::json::JsonRecordException("", "the body is not a JSON object");
        if (requireAllKeys) base::json::requireKeys<T>(json);
        return base::json::fromJson<T>(json);
    } catch (const base::json::JsonRecordException& unreadable) {
        throw std::invalid_argument(std::string("Invalid request body: ") + unreadable.what());
    }
}

}  // namespace ostrel::platform::data::local::dataservice::server
