#include "platform/cli/commands/project/resource/availability/AvailabilityCommandGroup.h"

#include <exception>
#include <limits>
#include <map>
#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ResourceInfoAndManagementApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/artifact/api/SchemasApi.h"
#include "platform/cli/commands/project/ProjectCommandUtil.h"
#include "platform/cli/commands/project/ResourceCommandUtil.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::project::resource::availability {

using aaa::project::management::api::ResourceInfoAndManagementApi;
using artifact::api::SchemasApi;
using H = ConsoleFormatHelper;

namespace {

constexpr std::size_t PROJECT_ZRI_INDEX = 0;
const char* const RESOURCES = "resources";

std::size_t capOf(const std::optional<std::int32_t>& limit) {
    return limit ? static_cast<std::size_t>(*limit) : std::numeric_limits<std::size_t>::max();
}

[[noreturn]] void fail(const std::string& cause) {
    try {
        throw std::runtime_error(cause);
    } catch (...) {
        std::throw_with_nested(std::runtime_error("Error while getting schemas list"));
    }
}

// The page limit of a schema page; a page without one fails.
std::int32_t schemaPageLimit(const artifact::model::ListSchemasResponse& page) {
    if (!page.page || !page.page->limit) fail("The schema page names no page limit");
    return *page.page->limit;
}

}  // namespace

CommandMap AvailabilityCommandGroup::createChildCommands() {
    CommandMap children;
    children["list"] = std::make_unique<List>();
    return children;
}

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.mainParameter(params_).arity(1).required().placeholder("project ZRI").description("<project ZRI>");
    options.option("--type", type_).required().description("The type of the resource");
    options.option("--limit", limit_)
        .description("Specifies the maximum number of linkable resources to be returned")
        .validateWith<NonNegativeNumberValidator>();
}

boost::json::object List::executeJson(ExecutionContext& context) {
    // The tokens of the run are those of the project.
    context.switchScope(zri::ZRI::fromString(params_.at(PROJECT_ZRI_INDEX)).toString());
    std::vector<Resource> found;
    if (base::text::equalsIgnoreCase(type_, "schema")) {
        found = getSchemasAvailableForLinking(
            apiclient::restClient<apiclient::ArtifactClientFactory, SchemasApi>(context), limit_);
    } else {
        found = getResourcesAvailableForLinking(
            apiclient::restClient<apiclient::ProjectsClientFactory, ResourceInfoAndManagementApi>(context), type_,
            limit_);
    }
    if (found.size() > capOf(limit_)) found.resize(capOf(limit_));
    boost::json::array resources;
    for (const auto& resource : found) resources.emplace_back(toJSON(resource));
    return {{RESOURCES, std::move(resources)}};
}

std::vector<List::Resource> List::getResourcesAvailableForLinking(const apiclient::RestClient& api,
                                                                  const std::string& type,
                                                                  const std::optional<std::int32_t>& limit) {
    return ProjectCommandUtil::collectItems<aaa::project::management::model::ResourceListDetailedWithPageToken>(
        [&](const std::optional<std::string>& pageToken) {
            ResourceInfoAndManagementApi::GetResourcesQueryParams query;
            query.type(type).linkable(true);
            if (pageToken) query.pageToken(*pageToken);
            return ResourceInfoAndManagementApi::getResources.withQuery(api, query);
        },
        capOf(limit));
}

std::vector<List::Resource> List::getSchemasAvailableForLinking(const apiclient::RestClient& schemas,
                                                                const std::optional<std::int32_t>& limit) {
    std::vector<Resource> found;
    std::map<std::string, std::string> query{{"linkable", "true"}};
    std::int64_t offset = 0;
    while (true) {
        query["offset"] = std::to_string(offset);
        const auto page =
            SchemasApi::listSchemas.withQuery(schemas, query).value_or(artifact::model::ListSchemasResponse{});
        const std::int32_t pageLimit = schemaPageLimit(page);
        if (page.items) {
            for (const auto& schema : *page.items) {
                Resource resource;
                resource.zri = schema.zri;
                resource.type = "schema";
                resource.allowedActions = std::vector<std::string>{"readResource"};
                found.push_back(std::move(resource));
            }
        }
        if (found.size() >= capOf(limit)) break;
        if (!page.items) fail("The schema page holds no items");
        // A page limit of 0 or less would ask for the same offset forever.
        if (pageLimit <= 0 || page.items->size() != static_cast<std::size_t>(pageLimit)) break;
        offset += pageLimit;
    }
    return found;
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    const auto& resources = ProjectCommandUtil::arrayAt(result, RESOURCES);
    const int width = H::getFieldLength(resources, "zri", 5);
    std::string text = format.bold(H::padRight("ZRI", width)) + format.bold("allowed actions") + base::LINE_SEPARATOR;
    for (const auto& value : resources) {
        const auto& resource = value.as_object();
        text += format.formatZri(H::padRight(H::optString(resource, "zri"), width));
        text += ResourceCommandUtil::allowedActionsText(resource);
        text += base::LINE_SEPARATOR;
    }
    if (resources.empty()) return text;
    return text + base::LINE_SEPARATOR + "Use " +
           format.bold("qev project resource link <project ZRI> <resource ZRI>") +
           " to link the resource to this project";
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    std::string text;
    for (const auto& resource : ProjectCommandUtil::arrayAt(result, RESOURCES)) {
        if (!text.empty()) text += base::LINE_SEPARATOR;
        text += H::optString(resource.as_object(), "zri");
    }
    return text;
}

}  // namespace ostrel::platform::cli::commands::project::resource::availability
