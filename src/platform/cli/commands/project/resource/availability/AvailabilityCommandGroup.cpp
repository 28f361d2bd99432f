/*
 * Lists what a project could link. The run first switches to the project's scope, then picks one
 * of two sources by the type: schemas are paged by offset, other resources by page token. Both
 * sources deliver the same record type, so the limit and the table treat them alike. Either source
 * may return more than the limit, and listRows makes the final cut.
 */
#include "platform/cli/commands/project/resource/availability/AvailabilityCommandGroup.h"

#include <exception>
#include <limits>
#include <map>
#include <stdexcept>

#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/aaa/project/management/api/ResourceInfoAndManagementApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/artifact/api/SchemasApi.h"
#include "platform/cli/commands/MainParameters.h"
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

// No limit becomes the largest size, so comparisons against the cap need no special case. The cast
// relies on the validator of --limit, since a negative number would turn into a huge cap.
std::size_t capOf(const std::optional<std::int32_t>& limit) {
    return limit ? static_cast<std::size_t>(*limit) : std::numeric_limits<std::size_t>::max();
}

// The throw inside the try is deliberate: std::throw_with_nested attaches the exception being
// handled, so the cause has to be in flight when the outer message is thrown.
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

void List::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, params_, "project ZRI");
    options.option("--type", type_).required().description("The type of the resource");
    options.option("--limit", limit_)
        .description("Specifies the maximum number of linkable resources to be returned")
        .validateWith<NonNegativeNumberValidator>();
}

void List::listRows(ExecutionContext& context, RowWriter<Resource>& rows) {
    // The tokens of the run are those of the project.
    context.switchScope(zri::ZRI::fromString(params_.at(PROJECT_ZRI_INDEX)).toString());
    std::vector<Resource> found;
    // The comparison ignores case, so "Schema" also selects the schema service. Any other type is
    // sent on as it was typed.
    if (base::text::equalsIgnoreCase(type_, "schema")) {
        found = getSchemasAvailableForLinking(
            apiclient::restClient<apiclient::ArtifactClientFactory, SchemasApi>(context), limit_);
    } else {
        found = getResourcesAvailableForLinking(
            apiclient::restClient<apiclient::ProjectsClientFactory, ResourceInfoAndManagementApi>(context), type_,
            limit_);
    }
    // Trims the overshoot of the last page: with a limit of 25 and full pages of 20, two pages
    // bring 40 entries and 25 remain.
    if (found.size() > capOf(limit_)) found.resize(capOf(limit_));
    rows.addAll(found);
}

std::vector<List::Resource> List::getResourcesAvailableForLinking(const apiclient::RestClient& api,
                                                                  const std::string& type,
                                                                  const std::optional<std::int32_t>& limit) {
    return ProjectCommandUtil::collectItems<aaa::project::management::model::ResourceListDetailedWithPageToken>(
        [&](const std::optional<std::string>& pageToken) {
            // Built afresh for each page, since the type and the linkable filter must accompany
            // every request; the token is absent on the first one.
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
        // The query map is reused, and just the offset changes from page to page.
        query["offset"] = std::to_string(offset);
        // A missing answer becomes an empty response without page data, which schemaPageLimit
        // rejects; it is therefore an error, not an empty list.
        const auto page =
            SchemasApi::listSchemas.withQuery(schemas, query).value_or(artifact::model::ListSchemasResponse{});
        const std::int32_t pageLimit = schemaPageLimit(page);
        if (page.items) {
            for (const auto& schema : *page.items) {
                // The record is assembled here to match those of the resource API: the type and
                // the single action "readResource" are fixed, and just the ZRI comes from the
                // schema.
                Resource resource;
                resource.zri = schema.zri;
                resource.type = "schema";
                resource.allowedActions = std::vector<std::string>{"readResource"};
                found.push_back(std::move(resource));
            }
        }
        // Tested before the check for missing items, so a page without items fails only while more
        // entries are wanted. With a limit of 0 the first page is still requested.
        if (found.size() >= capOf(limit)) break;
        if (!page.items) fail("The schema page holds no items");
        // A page limit of 0 or less would ask for the same offset forever.
        if (pageLimit <= 0 || page.items->size() != static_cast<std::size_t>(pageLimit)) break;
        offset += pageLimit;
    }
    return found;
}

const Columns<List::Resource>& List::columns() const {
    // Built once and shared by later calls, so the cell functions must not capture anything that
    // belongs to a single run.
    static const Columns<Resource> columns =
        Columns<Resource>(RESOURCES)
            .column("ZRI", "zri", [](const Resource& resource) { return resource.zri.value_or(""); })
            .fit(5)
            .style(zriStyle())
            .column("allowed actions", "allowedActions",
                    [](const Resource& resource) {
                        return ResourceCommandUtil::allowedActionsText(resource.allowedActions);
                    })
            .boldEachTitle()
            .footer(hintFooter("qev project resource link <project ZRI> <resource ZRI>",
                               "to link the resource to this project"))
            .belowEmptyHeader([](const ListingFrame&) { return std::vector<std::string>{""}; })
            .rowJson([](const Resource& resource) -> boost::json::value { return JsonCommandBase::toJSON(resource); });
    return columns;
}

}  // namespace ostrel::platform::cli::commands::project::resource::availability
