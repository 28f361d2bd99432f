/*
 * Turns a lookup answer into API records and a record back into JSON. Reading maps an absent, null
 * or non-text member to the empty text and writing maps the empty text to null, so an entry
 * {"api": 5} comes out with "api", "version" and "baseURL" all null.
 */
#include "platform/cli/lookup/model/API.h"

#include <stdexcept>

namespace ostrel::platform::cli::lookup::model {

namespace {

std::string textOf(const boost::json::object& entry, const char* key) {
    const auto* value = entry.if_contains(key);
    return value && value->is_string() ? std::string(value->get_string()) : std::string();
}

boost::json::value textOrNull(const std::string& text) {
    if (text.empty()) return nullptr;
    return boost::json::string(text);
}

}  // namespace

std::vector<API> apisFromJson(const boost::json::value& answer) {
    const auto* entries = answer.if_array();
    // Both throws leave before `apis` is returned, so one bad entry discards those already read:
    // the caller gets the whole list or none.
    if (!entries) throw std::invalid_argument("The API lookup answer is not a JSON array");
    std::vector<API> apis;
    apis.reserve(entries->size());
    for (const auto& element : *entries) {
        const auto* entry = element.if_object();
        if (!entry) throw std::invalid_argument("An entry of the API lookup answer is not a JSON object");
        apis.push_back(API{textOf(*entry, "api"), textOf(*entry, "version"), textOf(*entry, "baseURL"), {}});
    }
    return apis;
}

boost::json::object toJson(const API& api) {
    boost::json::object object;
    object["baseURL"] = textOrNull(api.baseURL);
    object["api"] = textOrNull(api.api);
    object["version"] = textOrNull(api.version);
    return object;
}

}  // namespace ostrel::platform::cli::lookup::model
