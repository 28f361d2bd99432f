#include "platform/data/local/dataservice/server/blob/v2/ObjectStoreRecords.h"

#include <boost/json.hpp>
#include <stdexcept>

#include "base/json/JsonRecords.h"
#include "base/json/JsonWriter.h"
#include "base/text/Text.h"

namespace ostrel::platform::data::local::dataservice::server::blob::v2 {

namespace {

[[noreturn]] void unreadable(std::string_view record, const std::string& detail) {
    throw std::invalid_argument("The request body is not a valid " + std::string(record) + ": " + detail);
}

boost::json::object objectOf(std::string_view body, std::string_view record) {
    if (base::text::isBlank(body)) unreadable(record, "no body");
    boost::json::value json;
    try {
        json = base::json::parseJson(body);
    } catch (const std::exception& failure) {
        unreadable(record, failure.what());
    }
    if (!json.is_object()) unreadable(record, "not a JSON object");
    return std::move(json.as_object());
}

void requireMember(const boost::json::object& json, std::string_view name, std::string_view path,
                   std::string_view record) {
    const auto* value = json.if_contains(name);
    if (value == nullptr || value->is_null()) unreadable(record, "missing " + std::string(path));
}

template <class T>
T recordOf(const boost::json::object& json, std::string_view record) {
    try {
        return base::json::fromJson<T>(json);
    } catch (const base::json::JsonRecordException& failure) {
        unreadable(record, failure.what());
    }
}

}  // namespace

MultipartUploadByKeyMetadata MultipartUploadByKeyMetadata::read(std::string_view body) {
    constexpr std::string_view record = "MultipartUploadByKeyMetadata";
    const auto json = objectOf(body, record);
    requireMember(json, "contentType", "contentType", record);
    return recordOf<MultipartUploadByKeyMetadata>(json, record);
}

MultipartCompletePayload MultipartCompletePayload::read(std::string_view body) {
    constexpr std::string_view record = "MultipartCompletePayload";
    const auto json = objectOf(body, record);
    if (const auto* parts = json.if_contains("parts"); parts != nullptr && parts->is_array()) {
        std::size_t index = 0;
        for (const auto& part : parts->as_array()) {
            const auto path = "parts[" + std::to_string(index++) + "].";
            if (!part.is_object()) unreadable(record, path.substr(0, path.size() - 1) + " is not an object");
            requireMember(part.as_object(), "id", path + "id", record);
            requireMember(part.as_object(), "number", path + "number", record);
        }
    }
    return recordOf<MultipartCompletePayload>(json, record);
}

template <class T>
std::string toJsonText(const T& record) {
    return base::json::writeCompactInOrder(base::json::toJson(record));
}

template std::string toJsonText(const KeysListResponse&);
template std::string toJsonText(const MultipartInitResponse&);
template std::string toJsonText(const MultipartKeyUploadStatus&);
template std::string toJsonText(const PartId&);

}  // namespace ostrel::platform::data::local::dataservice::server::blob::v2
