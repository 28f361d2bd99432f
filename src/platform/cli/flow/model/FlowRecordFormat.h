#pragma once

#include <boost/json.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/json/DateTimeText.h"
#include "base/json/JsonRecords.h"
#include "platform/cli/apiclient/RecordConventions.h"
#include "platform/cli/flow/model/FlowEnums.h"

// The JSON form that every record of the flow service shares, over the record conventions of the command line:
// keys in declared order; date-times as RFC 3339 text; a field listed in `jsonAlwaysWritten` is written as null when
// absent, any other absent field is left out; a field listed in `jsonDefaults` keeps its starting value when its key
// is missing (null makes it absent). Inside a field holding any JSON value, and inside a map of JSON values, a member
// whose value is null is left out at every depth (null list elements stay); a map listed in `jsonEntriesAlways` keeps
// its own null entries.
namespace ostrel::platform::cli::flow::model {

// The date-times of the service: RFC 3339 text with its offset, the seconds always written
// (2024-05-06T07:08:00+02:00); a zone id read after the offset is not written.
struct RFC3339DateFormat {
    static std::string format(const base::json::ZonedDateTime& dateTime);
};

// The value without the null members of its objects, at every depth.
boost::json::value withoutNullMembers(const boost::json::value& value);

// A map of JSON values as written: its entries without null members; null entries only when `keepNullEntries`.
boost::json::object writeJsonMembers(const std::map<std::string, boost::json::value>& members, bool keepNullEntries);

namespace detail {

template <class T>
constexpr bool entriesAlways(std::string_view name) {
    if constexpr (requires { T::jsonEntriesAlways; }) {
        return records::detail::listed(T::jsonEntriesAlways, name);
    } else {
        return false;
    }
}

}  // namespace detail

// Appends an element to a list field, creating the list when the field is unset.
template <class T, class U>
void addItem(std::optional<std::vector<T>>& list, U&& element) {
    if (!list) list.emplace();
    list->push_back(std::forward<U>(element));
}

// Stores an entry of a map field, creating the map when the field is unset.
template <class V, class U>
void putItem(std::optional<std::map<std::string, V>>& map, std::string key, U&& value) {
    if (!map) map.emplace();
    map->insert_or_assign(std::move(key), std::forward<U>(value));
}

// A record of this service: described, and named in its `className`.
template <class T>
concept FlowRecord = records::detail::Described<T> && requires {
    T::className;
};

template <FlowRecord T>
struct FlowRecordFormat {
    boost::json::value write(const T& record) const {
        boost::json::value json = records::RecordFormat<T>{}.write(record);
        auto& object = json.get_object();
        boost::mp11::mp_for_each<records::detail::AllMembers<T>>([&](auto D) {
            const auto& field = record.*D.pointer;
            using Field = std::remove_cvref_t<decltype(field)>;
            if constexpr (std::is_same_v<Field, std::optional<base::json::ZonedDateTime>>) {
                if (field) object[records::RecordFormat<T>::wireName(D)] = RFC3339DateFormat::format(*field);
            } else if constexpr (std::is_same_v<Field, std::optional<boost::json::value>>) {
                if (field) object[records::RecordFormat<T>::wireName(D)] = withoutNullMembers(*field);
            } else if constexpr (std::is_same_v<Field, std::optional<std::map<std::string, boost::json::value>>>) {
                if (field) {
                    object[records::RecordFormat<T>::wireName(D)] =
                        writeJsonMembers(*field, detail::entriesAlways<T>(D.name));
                }
            }
        });
        return json;
    }
    T read(const boost::json::value& json) const { return records::RecordFormat<T>{}.read(json); }
};

template <FlowRecord T>
FlowRecordFormat<T> jsonFormat(base::json::FormatTag<T>) {
    return {};
}

}  // namespace ostrel::platform::cli::flow::model
