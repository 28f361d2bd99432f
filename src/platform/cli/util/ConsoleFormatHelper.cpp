#include "platform/cli/util/ConsoleFormatHelper.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "base/LineSeparator.h"
#include "base/console/Ansi.h"
#include "base/console/Padding.h"
#include "base/json/JsonWriter.h"
#include "base/text/Text.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli {

namespace ansi = base::console::ansi;

namespace {

std::size_t widthOf(int width) {
    return width > 0 ? static_cast<std::size_t>(width) : 0;
}

int lengthOf(std::string_view text) {
    return static_cast<int>(std::min<std::size_t>(base::console::displayLength(text), INT32_MAX));
}

const boost::json::value* member(const boost::json::object& object, std::string_view key) {
    return object.if_contains(key);
}

}  // namespace

std::string ConsoleFormatHelper::bold(std::string_view text) const {
    if (!human_) return std::string(text);
    return std::string(ansi::BOLD) + std::string(text) + ansi::BOLD_OFF;
}

std::string ConsoleFormatHelper::gray(std::string_view text) const {
    if (!human_) return std::string(text);
    return std::string(ansi::BRIGHT_BLACK) + std::string(text) + ansi::RESET;
}

std::string ConsoleFormatHelper::formatNoteMessage(std::string_view text) const {
    if (!human_) return "NOTE: " + std::string(text);
    return std::string(ansi::BOLD) + ansi::BRIGHT_BLUE + "NOTE: " + ansi::RESET + std::string(text);
}

std::string ConsoleFormatHelper::formatWarningMessage(std::string_view text) const {
    if (!human_) return "WARNING: " + std::string(text);
    return std::string(ansi::BOLD) + ansi::YELLOW + "WARNING: " + ansi::RESET + std::string(text);
}

std::string ConsoleFormatHelper::padRight(std::string_view value, int width) {
    return base::console::padRight(value, widthOf(width));
}

std::string ConsoleFormatHelper::padLeft(std::string_view value, int width) {
    return base::console::padLeft(value, widthOf(width));
}

std::string ConsoleFormatHelper::formatZri(std::string_view text) const {
    if (text.empty() || !human_) return std::string(text);
    auto colon = text.rfind(':');
    std::size_t lastStart = colon == std::string_view::npos ? 0 : colon + 1;
    auto slash = text.substr(lastStart).rfind('/');
    if (slash != std::string_view::npos) lastStart += slash + 1;
    if (lastStart == 0) return std::string(text);
    return std::string(ansi::BRIGHT_BLACK) + std::string(text.substr(0, lastStart)) + ansi::RESET +
           std::string(text.substr(lastStart));
}

std::string ConsoleFormatHelper::formatZri(const zri::ZRI& zri) const {
    return formatZri(zri.toString());
}

std::string ConsoleFormatHelper::formatValue(std::string_view text) const {
    if (text.find(':') == std::string_view::npos) return std::string(text);
    try {
        zri::ZRI::fromString(text);
    } catch (const std::exception&) {
        return std::string(text);
    }
    return formatZri(text);
}

std::string ConsoleFormatHelper::formatValue(const boost::json::object& object, std::string_view key) const {
    return formatValue(optString(object, key));
}

std::string ConsoleFormatHelper::formatOutput(const boost::json::object& object, std::string_view key, int width) {
    return padRight(optString(object, key), width);
}

std::string ConsoleFormatHelper::formatOutputWithFront(const boost::json::object& object, std::string_view key,
                                                       std::string_view label, int width, bool bold) const {
    auto value = member(object, key);
    if (value == nullptr || value->is_null()) return "";
    auto front = padRight(label, width);
    return (bold ? ConsoleFormatHelper::bold(front) : front) + formatValue(object, key) + base::LINE_SEPARATOR;
}

std::string ConsoleFormatHelper::formatResult(std::string_view title, std::string_view text) const {
    if (base::text::isBlank(text)) return "";
    std::string result;
    if (!title.empty()) result = bold(title) + base::LINE_SEPARATOR;
    result += text;
    return result;
}

std::string ConsoleFormatHelper::formatStringArray(const boost::json::array& array) {
    std::vector<std::string> texts;
    texts.reserve(array.size());
    for (const auto& item : array) texts.push_back(valueText(&item));
    return formatStringArray(texts);
}

std::string ConsoleFormatHelper::formatStringArray(const std::vector<std::string>& list) {
    std::string result;
    for (const auto& item : list) {
        if (!result.empty()) result += ", ";
        result += item;
    }
    return result.empty() ? "<empty>" : result;
}

std::string ConsoleFormatHelper::formatJsonArray(const boost::json::array& array) {
    std::string result;
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (i > 0) result += ", ";
        result += base::json::writeCompact(array[i]);
    }
    std::erase(result, '"');
    return result;
}

std::string ConsoleFormatHelper::formatJsonArray(const boost::json::array* array) {
    return array == nullptr ? "" : formatJsonArray(*array);
}

std::string ConsoleFormatHelper::formatJsonArray(const std::vector<ColumnDefinition>& columns,
                                                 const boost::json::array& array) const {
    std::vector<int> widths;
    std::string header;
    for (const auto& column : columns) {
        int width = std::max(lengthOf(column.title), getFieldLength(array, column.propertyName, 0));
        widths.push_back(SafeMath::addExact(width, column.pad));
        header += padRight(column.title, widths.back());
    }
    std::string result = bold(header);
    for (const auto& item : array) {
        if (!item.is_object()) continue;
        result += base::LINE_SEPARATOR;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const auto& column = columns[i];
            auto cell = column.valueFunction ? column.valueFunction(item.get_object(), column.propertyName)
                                             : optString(item.get_object(), column.propertyName);
            result += padRight(cell, widths[i]);
        }
    }
    return result;
}

int ConsoleFormatHelper::getFieldLength(const boost::json::array& array, std::string_view key, int margin) {
    int longest = 0;
    for (const auto& item : array) {
        if (item.is_object()) longest = std::max(longest, lengthOf(optString(item.get_object(), key)));
    }
    return SafeMath::addExact(longest, margin);
}

int ConsoleFormatHelper::getFieldLengthWithOptional(const boost::json::array& array, std::string_view key,
                                                    std::string_view defaultText, int margin) {
    int longest = 0;
    for (const auto& item : array) {
        if (!item.is_object()) continue;
        auto value = member(item.get_object(), key);
        longest = std::max(longest,
                           value == nullptr || value->is_null() ? lengthOf(defaultText) : lengthOf(valueText(value)));
    }
    return SafeMath::addExact(longest, margin);
}

int ConsoleFormatHelper::getArrayFieldLength(const boost::json::array& array, std::string_view key, int margin) {
    int longest = 0;
    for (const auto& item : array) {
        if (!item.is_object()) continue;
        auto value = member(item.get_object(), key);
        longest = std::max(longest, lengthOf(formatJsonArray(value == nullptr ? nullptr : value->if_array())));
    }
    return SafeMath::addExact(longest, margin);
}

boost::json::array ConsoleFormatHelper::extractFieldsFromArrayItems(const boost::json::array& array,
                                                                    std::string_view key) {
    boost::json::array result;
    for (const auto& item : array) {
        if (!item.is_object()) continue;
        if (auto value = member(item.get_object(), key)) result.push_back(*value);
    }
    return result;
}

std::string ConsoleFormatHelper::generateTableHeaders(const boost::json::array& array, int margin) const {
    if (array.empty() || !array.front().is_object()) return "";
    std::string header;
    for (const auto* entry : base::json::hashOrder(array.front().get_object())) {
        header += padRight(entry->key(), getFieldLength(array, entry->key(), margin));
    }
    return bold(header);
}

std::string ConsoleFormatHelper::generateContent(const boost::json::array& array, int margin) const {
    if (array.empty() || !array.front().is_object()) return "";
    std::vector<std::pair<std::string, int>> columns;
    for (const auto* entry : base::json::hashOrder(array.front().get_object())) {
        columns.emplace_back(std::string(entry->key()), getFieldLength(array, entry->key(), margin));
    }
    static const boost::json::object none;
    std::string result;
    for (const auto& item : array) {
        const auto& object = item.is_object() ? item.get_object() : none;
        for (const auto& [key, width] : columns) result += padRight(formatValue(object, key) + " ", width);
        result += base::LINE_SEPARATOR;
    }
    return result;
}

void ConsoleFormatHelper::generateContentInListFormat(const boost::json::object& object, int width, int indent,
                                                      std::string& buffer, bool descend, bool bold) const {
    std::string front = indent >= 1 ? std::string(static_cast<std::size_t>(indent), ' ') : "";
    for (const auto* entry : base::json::hashOrder(object)) {
        const auto& value = entry->value();
        if (value.is_array() || value.is_null() || (value.is_string() && value.get_string().empty())) continue;
        auto key = padRight(entry->key(), width);
        if (bold) key = ConsoleFormatHelper::bold(key);
        if (value.is_object()) {
            if (!descend) continue;
            buffer += front + key + base::LINE_SEPARATOR;
            generateContentInListFormat(value.get_object(), width, SafeMath::addExact(std::max(indent, 0), 2), buffer,
                                        descend, false);
            continue;
        }
        buffer += front + key + formatValue(valueText(&value)) + base::LINE_SEPARATOR;
    }
}

void ConsoleFormatHelper::generateAndTrimOutput(const boost::json::object& object, int width, std::string& buffer,
                                                bool descend) const {
    generateContentInListFormat(object, width, 0, buffer, descend, false);
    buffer = std::string(base::text::trim(buffer));
}

std::string ConsoleFormatHelper::formatHeaders(std::string_view key) {
    std::string result;
    for (char c : key) {
        bool upper = std::isupper(static_cast<unsigned char>(c)) != 0;
        if (upper && !result.empty()) result += ' ';
        result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (!result.empty()) result[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(result[0])));
    return result;
}

std::string ConsoleFormatHelper::formatSize(std::int64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " B";
    static constexpr char units[] = "KMGTPE";
    int exponent = 0;
    double scaled = static_cast<double>(bytes);
    while (scaled >= 1024.0 && exponent < 6) {
        scaled /= 1024.0;
        ++exponent;
    }
    char digits[64];
    auto result = std::to_chars(digits, digits + sizeof digits, scaled, std::chars_format::fixed, 1);
    return std::string(digits, result.ptr) + " " + units[exponent - 1] + "B";
}

std::string ConsoleFormatHelper::valueText(const boost::json::value* value) {
    if (value == nullptr || value->is_null()) return "";
    if (value->is_string()) return std::string(value->get_string());
    return base::json::writeCompact(*value);
}

std::string ConsoleFormatHelper::optString(const boost::json::object& object, std::string_view key) {
    return valueText(member(object, key));
}

const boost::json::array& ConsoleFormatHelper::resultItems(const boost::json::object& result) {
    static const boost::json::array none;
    const boost::json::value* results = result.if_contains("results");
    if (!results || !results->is_object()) return none;
    const boost::json::value* items = results->as_object().if_contains("items");
    return items && items->is_array() ? items->as_array() : none;
}

}  // namespace ostrel::platform::cli
