/*
 * Reads the resources of a project and lays them out as a table whose widths depend on the rows.
 * readListing fetches first and drops the artifacts, then has resourceColumns measure what is
 * left, so the columns cannot be built before the data is complete. A resource stays one entry in
 * the listing; the tableRows step splits it into one row per linked option, while the quiet and
 * JSON forms work on the unsplit resource.
 */
#include "platform/cli/commands/project/resource/List.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "base/console/Padding.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/aaa/project/management/api/ProjectsApi.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/LimitOption.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/project/ProjectCommandUtil.h"
#include "platform/cli/commands/project/ResourceCommandUtil.h"
#include "platform/cli/util/SafeMath.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"

namespace ostrel::platform::cli::commands::project::resource {

using aaa::project::management::api::ProjectsApi;
using aaa::project::management::model::LinkedOption;
using aaa::project::management::model::ResourceInProjectResponse;
using H = ConsoleFormatHelper;

namespace {

constexpr int MARGIN = 5;

using Resources = std::vector<LinkedResource>;
// The text of a linked option's cell, and of the same cell of a resource without linked options.
using OptionText = std::function<std::string(const LinkedOption&)>;
using OwnText = std::function<std::string(const ResourceInProjectResponse&)>;

// An absent list gives an empty cell, while a list that is present but empty still goes through
// the JSON array formatting.
std::string arrayText(const std::optional<std::vector<std::string>>& values) {
    return values ? H::formatJsonArray(base::json::toJson(*values).as_array()) : "";
}

// Cells are measured by display length, not by bytes, so that text outside ASCII does not distort
// the column.
int lengthOf(const std::string& text) {
    return static_cast<int>(base::console::displayLength(text));
}

// Keeps a column at least as wide as its title plus the margin: "allowed actions" has 15
// characters, so its column gets 20 or more even when the cells are short.
int withHeader(int width, std::string_view header) {
    return std::max(width, static_cast<int>(header.size()) + MARGIN);
}

// The widest cell of the linked options plus the margin twice: the options of each resource measured with the
// margin, a resource without linked options measured over the own cells of every resource.
int linkedWidth(const Resources& resources, const OptionText& optionText, const OwnText& ownText,
                std::string_view header) {
    // Taken over all resources up front, because the loop below uses this one value for each
    // resource without linked options.
    int ownWidest = 0;
    for (const auto& each : resources) ownWidest = std::max(ownWidest, lengthOf(ownText(each.resource)));
    int widest = 0;
    for (const auto& each : resources) {
        int width = ownWidest;
        if (each.resource.linkedOptions) {
            width = 0;
            for (const auto& option : *each.resource.linkedOptions)
                width = std::max(width, lengthOf(optionText(option)));
        }
        widest = std::max(widest, SafeMath::addExact(width, MARGIN));
    }
    // With a widest external ID of 12 characters the sum is 12 + 5 + 5 = 22, which beats the
    // title's 11 + 5 = 16.
    return withHeader(SafeMath::addExact(widest, MARGIN), header);
}

// A column of the linked options: the option's cell, or the resource's own without one.
Columns<LinkedResource>& optionColumn(Columns<LinkedResource>& columns, const Resources& resources, std::string header,
                                      std::string key, OptionText optionText, OwnText ownText) {
    // Must be computed before the next statement, which moves the header away.
    const int width = linkedWidth(resources, optionText, ownText, header);
    return columns
        .column(std::move(header), std::move(key),
                [optionText, ownText](const LinkedResource& row) {
                    return row.option ? optionText(*row.option) : ownText(row.resource);
                })
        .widthUnspaced(width);
}

// The resources serve for measuring here and no cell function keeps a reference to them, so the
// caller may move them once the columns exist.
Columns<LinkedResource> resourceColumns(const Resources& resources) {
    Columns<LinkedResource> columns("resources");
    columns.column("ZRI", "resource", [](const LinkedResource& row) { return jsonTextOf(row.resource.resource); })
        .fit(MARGIN, withHeader(0, "ZRI"))
        .style(zriStyle())
        .column("type", "type", [](const LinkedResource& row) { return jsonTextOf(row.resource.type); })
        .fit(MARGIN, withHeader(0, "type"))
        .column("relation", "relation", [](const LinkedResource& row) { return jsonTextOf(row.resource.relation); })
        .fit(MARGIN, withHeader(0, "relation"));
    optionColumn(
        columns, resources, "active", "active", [](const LinkedOption& option) { return jsonTextOf(option.active); },
        [](const ResourceInProjectResponse& resource) { return jsonTextOf(resource.active); });
    optionColumn(
        columns, resources, "allowed actions", "allowedActions",
        [](const LinkedOption& option) { return arrayText(option.allowedActions); },
        [](const ResourceInProjectResponse& resource) { return arrayText(resource.allowedActions); });
    optionColumn(
        columns, resources, "external ID", "externalId",
        [](const LinkedOption& option) { return jsonTextOf(option.externalId); },
        [](const ResourceInProjectResponse&) { return std::string(); });
    return std::move(
        columns
            .column("subresources", "subresources",
                    [](const LinkedResource& row) { return row.option ? arrayText(row.option->subresources) : ""; })
            .boldEachTitle()
            .tableRows([](const LinkedResource& row) {
                const auto& options = row.resource.linkedOptions;
                // Without options the row passes through with its option unset, which makes the
                // option columns fall back to the resource's own fields. A resource with two
                // options yields two rows that repeat the same ZRI, type and relation.
                if (!options || options->empty()) return Resources{row};
                Resources rows;
                for (const auto& option : *options) rows.push_back({row.resource, option});
                return rows;
            })
            .quiet([](const LinkedResource& row) { return jsonTextOf(row.resource.resource); })
            .rowJson(
                [](const LinkedResource& row) -> boost::json::value { return JsonCommandBase::toJSON(row.resource); }));
}

}  // namespace

void List::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, projectZri_, "project ZRI");
    options.option("--type", type_).description("Specifies the type of the resource");
    options.option("--relation", relation_).description("Specifies the relation of the resource");
    // The 500 is a literal equal to List::LIMIT; changing the constant does not change it.
    declareLimit(options, limit_, "entities returned in the result", 500).validateWith<NonNegativeNumberValidator>();
}

List::Listing List::readListing(ExecutionContext& context) {
    // Checked before the client is created, so a rejected project name causes no request.
    ResourceCommandUtil::requirePathSegment(projectZri_, "project");
    const auto client = apiclient::restClient<apiclient::ProjectsClientFactory, ProjectsApi>(context);
    Resources resources;
    for (auto& resource : ProjectCommandUtil::getProjectResources(client, projectZri_, type_, relation_, limit_)) {
        // Artifacts are dropped after the limit was applied to the fetch, so the table can be
        // shorter than the limit: 10 resources with 3 artifacts among them leave 7. A resource
        // without a type compares as "" and is kept.
        if (base::text::equalsIgnoreCase(resource.type.value_or(""), "artifact")) continue;
        resources.push_back({std::move(resource), std::nullopt});
    }
    // Measure before the return statement moves the resources out; afterwards there would be
    // nothing left to measure.
    auto columns = resourceColumns(resources);
    return {std::move(resources), std::move(columns)};
}

}  // namespace ostrel::platform::cli::commands::project::resource
