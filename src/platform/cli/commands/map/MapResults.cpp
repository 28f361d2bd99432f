#include "platform/cli/commands/map/MapResults.h"

#include <algorithm>

#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli::commands::map {

const boost::json::object& emptyObject() {
    static const boost::json::object none;
    return none;
}

const boost::json::array& itemsOf(const boost::json::object& result) {
    static const boost::json::array none;
    const auto* items = result.if_contains("items");
    return items && items->is_array() ? items->get_array() : none;
}

const boost::json::object& objectOf(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value ? asObject(*value) : emptyObject();
}

const boost::json::object& asObject(const boost::json::value& element) {
    return element.is_object() ? element.get_object() : emptyObject();
}

std::optional<std::string> textOf(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    if (!value || value->is_null()) return std::nullopt;
    return ConsoleFormatHelper::valueText(value);
}

int longestNestedText(const boost::json::array& items, std::string_view member, std::string_view key, int margin) {
    std::size_t longest = 0;
    for (const auto& item : items) {
        const auto* nested = asObject(item).if_contains(member);
        if (!nested) continue;
        longest = std::max(longest, textOf(asObject(*nested), key).value_or("").size());
    }
    return static_cast<int>(longest) + margin;
}

}  // namespace ostrel::platform::cli::commands::map
