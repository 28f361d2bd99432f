#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/aaa/project/management/model/ResourceRecords.h"
#include "platform/cli/commands/ChildGroups.h"

namespace ostrel::platform::cli::apiclient {
class RestClient;
}

namespace ostrel::platform::cli::commands::project::resource::availability {

// "project resource availability list <project ZRI> --type t [--limit n]": the resources of the type that can be
// linked to the project, schemas from the schema service, all others from the resource API; it runs in the
// project's scope.
class List final : public CsvCommand<aaa::project::management::model::ResourceResponseDetailed> {
public:
    using Resource = aaa::project::management::model::ResourceResponseDetailed;

    List() : CsvCommand({.scope = ScopeFeature::NONE, .json = true}) {}
    std::string getDescription() const override { return "Lists resources available for linking to the given project"; }
    const Columns<Resource>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<Resource>& rows) override;

    // The linkable resources of the type (a ResourceInfoAndManagementApi client), following page tokens.
    static std::vector<Resource> getResourcesAvailableForLinking(const apiclient::RestClient& api,
                                                                 const std::string& type,
                                                                 const std::optional<std::int32_t>& limit);
    // The linkable schemas (a SchemasApi client), page by page at the offsets the pages' limits give, while the
    // pages are full.
    static std::vector<Resource> getSchemasAvailableForLinking(const apiclient::RestClient& schemas,
                                                               const std::optional<std::int32_t>& limit);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::string type_;
    std::optional<std::int32_t> limit_;
};

// "project resource availability": the resources a project could link.
using AvailabilityCommandGroup = ListGroup<TableGroup, "Lists the link availability for the specified resource", List>;

}  // namespace ostrel::platform::cli::commands::project::resource::availability
