#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/aaa/project/management/model/ResourceRecords.h"

namespace ostrel::platform::cli::commands::project::resource {

// A resource of the project; in the table, one of its linked options (none: the resource's own fields).
struct LinkedResource {
    aaa::project::management::model::ResourceInProjectResponse resource;
    std::optional<aaa::project::management::model::LinkedOption> option;
};

// "project resource list <project ZRI> [--type t] [--relation r] [--limit n]": the resources in and referenced by
// the project, artifacts left out, one table row per way a resource is linked; quiet, the resource name of each
// resource. The table's columns are as wide as their longest cell plus a margin of 5, the columns of the linked
// options (active, allowed actions, external ID) with the margin twice.
class List final : public ReadFirstCsvCommand<LinkedResource> {
public:
    static constexpr std::int32_t LIMIT = 500;

    explicit List(std::int32_t limit = LIMIT)
        : ReadFirstCsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}), limit_(limit) {}
    std::string getDescription() const override { return "Lists all resources in and referenced by the project"; }
    Listing readListing(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string projectZri_;
    std::optional<std::string> type_;
    std::optional<std::string> relation_;
    std::int32_t limit_;
};

}  // namespace ostrel::platform::cli::commands::project::resource
