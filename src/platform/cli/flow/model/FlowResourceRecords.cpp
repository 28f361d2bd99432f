#include "platform/cli/flow/model/FlowResourceRecords.h"

#include <utility>

namespace ostrel::platform::cli::flow::model {

std::string RFC3339DateFormat::format(const base::json::ZonedDateTime& dateTime) {
    base::json::ZonedDateTime withoutZone = dateTime;
    withoutZone.zone.reset();
    std::string text = base::json::formatZonedDateTime(withoutZone);
    // "yyyy-MM-ddTHH:mm" is followed by ":ss" only when the seconds or their fraction are not zero.
    const std::size_t minutesEnd = text.find('T') + 6;
    if (minutesEnd < text.size() && text[minutesEnd] != ':') text.insert(minutesEnd, ":00");
    return text;
}

boost::json::value withoutNullMembers(const boost::json::value& value) {
    if (const auto* object = value.if_object()) {
        boost::json::object out;
        for (const auto& member : *object) {
            if (!member.value().is_null()) out.insert_or_assign(member.key(), withoutNullMembers(member.value()));
        }
        return out;
    }
    if (const auto* array = value.if_array()) {
        boost::json::array out;
        out.reserve(array->size());
        for (const auto& element : *array) out.push_back(withoutNullMembers(element));
        return out;
    }
    return value;
}

boost::json::object writeJsonMembers(const JsonMembers& members, bool keepNullEntries) {
    boost::json::object out;
    for (const auto& [key, value] : members) {
        if (value.is_null()) {
            if (keepNullEntries) out.insert_or_assign(key, nullptr);
            continue;
        }
        out.insert_or_assign(key, withoutNullMembers(value));
    }
    return out;
}

boost::json::value RuntimeConfigurationFormat::write(
    const std::optional<RuntimeConfigurationForm>& configuration) const {
    if (!configuration) return nullptr;
    return std::visit([](const auto& form) { return base::json::toJson(form); }, *configuration);
}

std::optional<RuntimeConfigurationForm> RuntimeConfigurationFormat::read(const boost::json::value& json) const {
    if (json.is_null()) return std::nullopt;
    const auto* object = json.if_object();
    if (object == nullptr) {
        throw base::json::JsonRecordException("",
                                              "expected an object, found " + std::string(base::json::kindName(json)));
    }
    const auto* type = object->if_contains("type");
    if (type == nullptr || !type->is_string()) return std::nullopt;
    const std::string_view name = type->get_string();
    if (name == "json" || name == "RuntimeConfigurationJson") {
        return base::json::fromJson<RuntimeConfigurationJson>(json);
    }
    if (name == "properties" || name == "RuntimeConfigurationProperties") {
        return base::json::fromJson<RuntimeConfigurationProperties>(json);
    }
    return std::nullopt;
}

std::string text(const RuntimeConfigurationSchema& schema) {
    return "class RuntimeConfigurationSchema {\n    " + records::detail::indented(records::valueText(schema.entries)) +
           "\n}";
}

std::int32_t hashCode(const RuntimeConfigurationSchema& schema) {
    return static_cast<std::int32_t>(records::valueHash(schema.entries));
}

boost::json::value RuntimeConfigurationSchemaFormat::write(const RuntimeConfigurationSchema& schema) const {
    return writeJsonMembers(schema.entries, false);
}

RuntimeConfigurationSchema RuntimeConfigurationSchemaFormat::read(const boost::json::value& json) const {
    RuntimeConfigurationSchema schema;
    base::json::readJson(json, schema.entries);
    return schema;
}

}  // namespace ostrel::platform::cli::flow::model
