#include "platform/cli/commands/project/resource/List.h"

#include <algorithm>

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ProjectsApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/project/ProjectCommandUtil.h"
#include "platform/cli/commands/project/ResourceCommandUtil.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"

namespace ostrel::platform::cli::commands::project::resource {

using aaa::project::management::api::ProjectsApi;
using H = ConsoleFormatHelper;

namespace {

constexpr int MARGIN = 5;
const char* const RESOURCES = "resources";
const char* const RESOURCE = "resource";
const char* const TYPE = "type";
const char* const RELATION = "relation";
const char* const ACTIVE = "active";
const char* const ALLOWED_ACTIONS = "allowedActions";
const char* const LINKED_OPTIONS = "linkedOptions";
const char* const EXTERNAL_ID = "externalId";
const char* const SUBRESOURCES = "subresources";

const boost::json::array* linkedOptionsOf(const boost::json::object& resource) {
    const auto* options = resource.if_contains(LINKED_OPTIONS);
    return options && options->is_array() ? &options->as_array() : nullptr;
}

// The widest cell of a key among the resources' linked options, each measured by `width` over an array of objects
// with the margin: a resource without linked options is measured over the top level of every resource.
template <class Width>
int maxLinkedWidth(const boost::json::array& resources, const char* key, Width&& width) {
    int widest = 0;
    for (const auto& value : resources) {
        const auto* options = value.is_object() ? linkedOptionsOf(value.as_object()) : nullptr;
        widest = std::max(widest, width(options ? *options : resources, key, MARGIN));
    }
    return SafeMath::addExact(widest, MARGIN);
}

int fieldWidth(const boost::json::array& array, const char* key, int margin) {
    return H::getFieldLength(array, key, margin);
}
int arrayWidth(const boost::json::array& array, const char* key, int margin) {
    return H::getArrayFieldLength(array, key, margin);
}

const boost::json::array* arrayOf(const boost::json::object& object, const char* key) {
    const auto* value = object.if_contains(key);
    return value && value->is_array() ? &value->as_array() : nullptr;
}

int withHeader(int width, std::string_view header) {
    return std::max(width, static_cast<int>(header.size()) + MARGIN);
}

}  // namespace

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(projectZri_).arity(1).required().placeholder("project ZRI").description("<project ZRI>");
    options.option("--type", type_).description("Specifies the type of the resource");
    options.option("--relation", relation_).description("Specifies the relation of the resource");
    options.option("--limit", limit_)
        .description("Specifies the maximum number of entities returned in the result, the default value is 500")
        .validateWith<NonNegativeNumberValidator>();
}

boost::json::object List::executeJson(ExecutionContext& context) {
    ResourceCommandUtil::requirePathSegment(projectZri_, "project");
    const auto client = apiclient::restClient<apiclient::ProjectsClientFactory, ProjectsApi>(context);
    boost::json::array resources;
    for (const auto& resource :
         ProjectCommandUtil::getProjectResources(client, projectZri_, type_, relation_, limit_)) {
        if (base::text::equalsIgnoreCase(resource.type.value_or(""), "artifact")) continue;
        resources.emplace_back(toJSON(resource));
    }
    return {{RESOURCES, std::move(resources)}};
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    return ResourceTableFormatter(ProjectCommandUtil::arrayAt(result, RESOURCES)).format(format);
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    std::string text;
    for (const auto& resource : ProjectCommandUtil::arrayAt(result, RESOURCES)) {
        if (!text.empty()) text += base::LINE_SEPARATOR;
        text += H::optString(resource.as_object(), RESOURCE);
    }
    return text;
}

List::ResourceTableFormatter::ResourceTableFormatter(const boost::json::array& resources)
    : resourcesArray_(resources),
      maxLengthOfResource_(withHeader(H::getFieldLength(resources, RESOURCE, MARGIN), "ZRI")),
      maxLengthOfType_(withHeader(H::getFieldLength(resources, TYPE, MARGIN), "type")),
      maxLengthOfRelation_(withHeader(H::getFieldLength(resources, RELATION, MARGIN), "relation")),
      maxLengthOfActive_(withHeader(maxLinkedWidth(resources, ACTIVE, fieldWidth), "active")),
      maxLengthOfAllowedActions_(withHeader(maxLinkedWidth(resources, ALLOWED_ACTIONS, arrayWidth), "allowed actions")),
      maxLengthOfExternalId_(withHeader(maxLinkedWidth(resources, EXTERNAL_ID, fieldWidth), "external ID")) {}

std::string List::ResourceTableFormatter::format(const ConsoleFormatHelper& format) const {
    std::string text = format.bold(H::padRight("ZRI", maxLengthOfResource_)) +
                       format.bold(H::padRight("type", maxLengthOfType_)) +
                       format.bold(H::padRight("relation", maxLengthOfRelation_)) +
                       format.bold(H::padRight("active", maxLengthOfActive_)) +
                       format.bold(H::padRight("allowed actions", maxLengthOfAllowedActions_)) +
                       format.bold(H::padRight("external ID", maxLengthOfExternalId_)) + format.bold("subresources");
    for (const auto& value : resourcesArray_) {
        const auto& resource = value.as_object();
        const auto* options = linkedOptionsOf(resource);
        if (options && !options->empty()) {
            for (const auto& option : *options) {
                text += formatRecord(resource, option.is_object() ? option.as_object() : boost::json::object(), format);
            }
        } else {
            text += formatRecord(resource, resource, format);
        }
    }
    return text;
}

std::string List::ResourceTableFormatter::formatRecord(const boost::json::object& resource,
                                                       const boost::json::object& option,
                                                       const ConsoleFormatHelper& format) const {
    return base::LINE_SEPARATOR + format.formatZri(H::formatOutput(resource, RESOURCE, maxLengthOfResource_)) +
           H::formatOutput(resource, TYPE, maxLengthOfType_) +
           H::formatOutput(resource, RELATION, maxLengthOfRelation_) +
           H::formatOutput(option, ACTIVE, maxLengthOfActive_) +
           H::padRight(H::formatJsonArray(arrayOf(option, ALLOWED_ACTIONS)), maxLengthOfAllowedActions_) +
           H::formatOutput(option, EXTERNAL_ID, maxLengthOfExternalId_) +
           H::formatJsonArray(arrayOf(option, SUBRESOURCES));
}

}  // namespace ostrel::platform::cli::commands::project::resource
