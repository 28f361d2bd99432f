#include "platform/cli/config/ProjectPolicyParser.h"

#include "base/LineSeparator.h"
#include "base/json/JsonTree.h"
#include "platform/cli/config/CatalogParser.h"
#include "platform/cli/config/DefinitionFileJson.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"
#include "platform/cli/util/InputStreamHelper.h"

namespace ostrel::platform::cli::config {

namespace {

namespace json = base::json;

// The key's value unless it is missing or null.
const boost::json::value* given(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value == nullptr || value->is_null() ? nullptr : value;
}

std::optional<std::string> optionalString(const boost::json::object& object, std::string_view key) {
    if (!given(object, key)) return std::nullopt;
    return json::getString(object, key);
}

std::optional<std::string> optionalText(const boost::json::object& object, std::string_view key) {
    const auto* value = given(object, key);
    if (!value) return std::nullopt;
    return json::textOf(*value);
}

}  // namespace

ProjectPolicyParser::ProjectPolicyRequestBody ProjectPolicyParser::getProjectPolicyFromConfig(
    const std::optional<std::string>& path) {
    if (!path) throw ParameterException("Config file path is mandatory");
    return readConfig(*path, InputStreamHelper::open(*path));
}

ProjectPolicyParser::ProjectPolicyRequestBody ProjectPolicyParser::getProjectPolicyFromConfig(
    const std::optional<std::string>& path, std::istream& in) {
    if (!path) throw ParameterException("Config file path is mandatory");
    return readConfig(*path, InputStreamHelper::open(*path, in));
}

ProjectPolicyParser::ProjectPolicyRequestBody ProjectPolicyParser::readConfig(const std::string& configPath,
                                                                              std::unique_ptr<std::istream> stream) {
    const std::optional<std::string> path = configPath;
    const auto wrapped = [&path](const std::exception& e) {
        return std::runtime_error("Couldn't parse the project policy configuration " + EchoedInput::of(*path) +
                                  base::LINE_SEPARATOR + e.what());
    };
    try {
        return fromStream(*stream).getProjectPolicy();
    } catch (const JsonReadException& e) {
        throw wrapped(e);
    } catch (const json::JsonTreeException& e) {
        throw wrapped(e);
    }
}

ProjectPolicyParser ProjectPolicyParser::fromStream(std::istream& stream) {
    return ProjectPolicyParser(readDefinitionObject(stream));
}

ProjectPolicyParser::ProjectPolicyRequestBody ProjectPolicyParser::getProjectPolicy() const {
    ProjectPolicyRequestBody body;
    body.id = optionalString(document_, "id");
    body.name = optionalString(document_, "name");
    body.description = optionalText(document_, "description");
    body.permissions = given(document_, "permissions") ? parsePermissions(json::getArray(document_, "permissions"))
                                                       : std::vector<ProjectPolicyRequestBodyPermissions>{};
    return body;
}

std::vector<ProjectPolicyParser::ProjectPolicyRequestBodyPermissions> ProjectPolicyParser::parsePermissions(
    const boost::json::array& permissions) {
    std::vector<ProjectPolicyRequestBodyPermissions> result;
    result.reserve(permissions.size());
    for (const auto& element : permissions) {
        if (!element.is_object()) {
            throw TypeMismatchException("An element of \"permissions\" holds " + std::string(json::kindName(element)) +
                                        ", not an object");
        }
        result.push_back(parsePermission(element.get_object()));
    }
    return result;
}

ProjectPolicyParser::ProjectPolicyRequestBodyPermissions ProjectPolicyParser::parsePermission(
    const boost::json::object& permission) {
    ProjectPolicyRequestBodyPermissions result;
    result.resource = optionalString(permission, "resource");
    result.resourceType = optionalText(permission, "resourceType");
    result.allowedActions = given(permission, "allowedActions")
                                ? parseStringArray(json::getArray(permission, "allowedActions"))
                                : std::vector<std::string>{};
    return result;
}

std::vector<std::string> ProjectPolicyParser::parseStringArray(const boost::json::array& array) {
    std::vector<std::string> texts;
    texts.reserve(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (!array[i].is_string()) {
            throw JsonReadException("Element " + std::to_string(i) + " of \"allowedActions\" holds " +
                                    std::string(json::kindName(array[i])) + ", not a text");
        }
        texts.emplace_back(array[i].get_string());
    }
    return texts;
}

}  // namespace ostrel::platform::cli::config
