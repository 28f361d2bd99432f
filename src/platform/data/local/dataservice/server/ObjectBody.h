#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "base/httpserver/Router.h"
#include "base/json/JsonRecords.h"
#include "base/json/JsonRequiredKeys.h"
#include "base/json/JsonWriter.h"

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

// Answers `status` with the JSON text `body`.
inline void answerJson(base::httpserver::Exchange& exchange, int status, const std::string& body,
                       const char* contentType = "application/json") {
    auto& response = exchange.response();
    response.status = status;
    response.set_content(body, contentType);
}

// Answers `status` with the record as compact JSON, its members in their declared order.
template <class T>
void answerRecord(base::httpserver::Exchange& exchange, int status, const T& record, const char* contentType) {
    answerJson(exchange, status, base::json::writeCompactInOrder(base::json::toJson(record)), contentType);
}

// Answers 200 with the record as compact JSON of the plain JSON type.
template <class T>
void answer(base::httpserver::Exchange& exchange, const T& record) {
    answerRecord(exchange, 200, record, "application/json");
}

// The path of one layer of a catalog, under which the routes of the layer APIs lie.
inline constexpr const char* LayerPath = "/catalogs/{catalogId}/layers/{layerId}";

}  // namespace ostrel::platform::data::local::dataservice::server
