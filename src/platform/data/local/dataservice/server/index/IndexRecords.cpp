#include "platform/data/local/dataservice/server/index/IndexRecords.h"

#include <stdexcept>

#include "base/json/JsonRequiredKeys.h"

namespace ostrel::platform::data::local::dataservice::server::index {

namespace {

boost::json::value parseBody(std::string_view body) {
    try {
        return base::json::parseJson(body);
    } catch (const base::json::JsonRecordException& failure) {
        throw std::invalid_argument(std::string("The request body is not JSON: ") + failure.what());
    }
}

// Every element of a list of rows is an object (a null element would read as a row of nothing).
void requireRowObjects(const boost::json::array& rows, const std::string& path) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].is_object()) {
            throw base::json::JsonRecordException(
                path + "[" + std::to_string(i) + "]",
                "expected an object, found " + std::string(base::json::kindName(rows[i])));
        }
    }
}

}  // namespace

std::vector<Index> readRows(std::string_view body) {
    const auto json = parseBody(body);
    if (!json.is_array()) {
        throw std::invalid_argument("The request body is not a JSON array of rows but " +
                                    std::string(base::json::kindName(json)));
    }
    try {
        requireRowObjects(json.get_array(), "");
        return base::json::fromJson<std::vector<Index>>(json);
    } catch (const base::json::JsonRecordException& failure) {
        throw std::invalid_argument(std::string("Invalid request body: ") + failure.what());
    }
}

UpdateIndexRequest readUpdate(std::string_view body) {
    const auto json = parseBody(body);
    if (!json.is_object()) {
        throw std::invalid_argument("The request body is not a JSON object but " +
                                    std::string(base::json::kindName(json)));
    }
    try {
        base::json::requireKeys<UpdateIndexRequest>(json);
        if (const auto* additions = json.get_object().if_contains("additions"); additions && additions->is_array()) {
            requireRowObjects(additions->get_array(), "additions");
        }
        return base::json::fromJson<UpdateIndexRequest>(json);
    } catch (const base::json::JsonRecordException& failure) {
        throw std::invalid_argument(std::string("Invalid request body: ") + failure.what());
    }
}

}  // namespace ostrel::platform::data::local::dataservice::server::index
