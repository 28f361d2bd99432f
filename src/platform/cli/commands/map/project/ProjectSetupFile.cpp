#include "platform/cli/commands/map/project/ProjectSetupFile.h"

#include <algorithm>
#include <array>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "base/fs/Utf8Path.h"
#include "base/json/JsonRecords.h"

namespace ostrel::platform::cli::commands::map::project::ProjectSetupFile {

namespace {

constexpr std::array<std::string_view, 8> CONFIGURATION_KEYS = {
    "name", "description", "billingTags", "tags", "types", "baseMapSource", "customBaseMapZri", "catalogId"};
constexpr std::array<std::string_view, 2> TYPES = {"build", "use"};
constexpr std::array<std::string_view, 8> BASE_MAP_SOURCES = {"none",  "ostrel",  "osm",    "japan",
                                                              "korea", "private", "kelvor", "overture"};

template <std::size_t N>
bool isOneOf(std::string_view text, const std::array<std::string_view, N>& texts) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

void requireText(const boost::json::value& value, std::string_view key) {
    if (!value.is_null() && !value.is_string()) {
        throw std::invalid_argument("The value of \"" + std::string(key) + "\" is not a text");
    }
}

template <std::size_t N>
void requireEnumText(const boost::json::value& value, std::string_view key,
                     const std::array<std::string_view, N>& texts) {
    requireText(value, key);
    if (value.is_string() && !isOneOf(value.get_string(), texts)) {
        throw std::invalid_argument("Unexpected value '" + std::string(value.get_string()) + "'");
    }
}

template <class Check>
void requireList(const boost::json::value& value, std::string_view key, const Check& checkElement) {
    if (value.is_null()) return;
    if (!value.is_array()) throw std::invalid_argument("The value of \"" + std::string(key) + "\" is not a list");
    for (const auto& element : value.get_array()) checkElement(element);
}

void checkConfiguration(const boost::json::object& configuration) {
    for (const auto& entry : configuration) {
        const std::string_view key = entry.key();
        const boost::json::value& value = entry.value();
        if (!isOneOf(key, CONFIGURATION_KEYS)) {
            throw std::invalid_argument("Unrecognized field \"" + std::string(key) + "\"");
        }
        if (key == "billingTags" || key == "tags") {
            requireList(value, key, [&](const boost::json::value& element) { requireText(element, key); });
        } else if (key == "types") {
            requireList(value, key, [&](const boost::json::value& element) { requireEnumText(element, key, TYPES); });
        } else if (key == "baseMapSource") {
            requireEnumText(value, key, BASE_MAP_SOURCES);
        } else if (key == "customBaseMapZri" || key == "catalogId") {
            requireText(value, key);
        }
    }
}

}  // namespace

boost::json::object check(const std::string& text) {
    try {
        boost::json::value document = boost::json::parse(text);
        if (!document.is_object()) throw std::invalid_argument("The setup file holds no JSON object");
        for (const auto& [key, value] : document.get_object()) {
            if (key != "configuration") {
                throw std::invalid_argument("Unrecognized field \"" + std::string(key) + "\"");
            }
            if (value.is_null()) continue;
            if (!value.is_object()) throw std::invalid_argument("The value of \"configuration\" is not an object");
            checkConfiguration(value.get_object());
        }
        return std::move(document.get_object());
    } catch (...) {
        std::throw_with_nested(std::runtime_error("Can not parse the provided configuration file"));
    }
}

mapmaking::model::ProjectSetupRequestBody parse(const std::string& text) {
    check(text);
    try {
        return base::json::readRecord<mapmaking::model::ProjectSetupRequestBody>(text);
    } catch (...) {
        std::throw_with_nested(std::runtime_error("Can not parse the provided configuration file"));
    }
}

mapmaking::model::ProjectSetupRequestBody parseConfigFile(const std::string& path) {
    std::string text;
    try {
        std::ifstream in(base::fs::pathFromUtf8(path), std::ios::binary);
        if (!in) throw std::runtime_error("Cannot open " + path);
        std::ostringstream content;
        content << in.rdbuf();
        text = content.str();
    } catch (...) {
        std::throw_with_nested(std::runtime_error("Can not parse the provided configuration file"));
    }
    return parse(text);
}

}  // namespace ostrel::platform::cli::commands::map::project::ProjectSetupFile
