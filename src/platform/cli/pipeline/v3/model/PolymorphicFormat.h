#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/json/JsonRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"

// The JSON form of a polymorphic record: a std::variant of its subtypes, each naming its base record (`Base`), the
// property of the base that holds the kind (`Base::kindProperty`) and the two kind values it is read under (`kinds`:
// its short wire value and its class name). Written as the subtype's own fields followed by the base's; no type marker
// is added. Read by the kind property's text, which is then read into the base's field like any other; a missing
// kind or one that names no subtype reads as no value.
namespace ostrel::platform::cli::pipeline::v3::model {

template <class K>
concept Kinded = requires {
    typename K::Base;
    K::Base::kindProperty;
    K::kinds;
};

template <class... Kinds>
struct PolymorphicFormat {
    using Value = std::variant<Kinds...>;

    boost::json::value write(const Value& value) const {
        return std::visit([](const auto& record) { return ownFieldsFirst(record); }, value);
    }

    // The subtype that the kind property names; none for a missing or unknown kind.
    std::optional<Value> find(const boost::json::value& json) const {
        const auto* object = json.if_object();
        if (object == nullptr) {
            throw base::json::JsonRecordException(
                "", "expected an object, found " + std::string(base::json::kindName(json)));
        }
        using First = std::variant_alternative_t<0, Value>;
        const auto* kind = object->if_contains(First::Base::kindProperty);
        if (kind == nullptr || !kind->is_string()) return std::nullopt;
        const std::string_view text = kind->get_string();
        std::optional<Value> found;
        (void)((named<Kinds>(text) ? (found.emplace(std::in_place_type<Kinds>, base::json::fromJson<Kinds>(json)), true)
                                   : false) ||
               ...);
        return found;
    }

    Value read(const boost::json::value& json) const {
        auto found = find(json);
        if (!found) throw base::json::JsonRecordException("", "the kind of the record names no known record");
        return std::move(*found);
    }

private:
    template <class K>
    static bool named(std::string_view text) {
        for (const std::string_view kind : K::kinds) {
            if (kind == text) return true;
        }
        return false;
    }

    template <class K>
    static boost::json::value ownFieldsFirst(const K& record) {
        const boost::json::value all = base::json::toJson(record);
        const boost::json::value baseFields = base::json::toJson(static_cast<const typename K::Base&>(record));
        boost::json::object out;
        for (const auto& field : all.get_object()) {
            if (!baseFields.get_object().contains(field.key())) out.insert_or_assign(field.key(), field.value());
        }
        for (const auto& field : baseFields.get_object()) {
            if (const auto* value = all.get_object().if_contains(field.key()))
                out.insert_or_assign(field.key(), *value);
        }
        return out;
    }
};

// An optional polymorphic field: absent is null, and a value whose kind names no subtype reads as absent.
template <class... Kinds>
struct OptionalPolymorphicFormat {
    boost::json::value write(const std::optional<std::variant<Kinds...>>& value) const {
        if (!value) return nullptr;
        return PolymorphicFormat<Kinds...>{}.write(*value);
    }
    std::optional<std::variant<Kinds...>> read(const boost::json::value& json) const {
        if (json.is_null()) return std::nullopt;
        return PolymorphicFormat<Kinds...>{}.find(json);
    }
};

template <Kinded... Kinds>
PolymorphicFormat<Kinds...> jsonFormat(base::json::FormatTag<std::variant<Kinds...>>) {
    return {};
}

template <Kinded... Kinds>
OptionalPolymorphicFormat<Kinds...> jsonFormat(base::json::FormatTag<std::optional<std::variant<Kinds...>>>) {
    return {};
}

}  // namespace ostrel::platform::cli::pipeline::v3::model
