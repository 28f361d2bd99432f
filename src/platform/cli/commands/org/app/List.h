#pragma once

#include <string>

#include "platform/cli/commands/ChildGroups.h"
#include "platform/cli/commands/org/CsvDetailListing.h"

namespace ostrel::platform::cli::commands::org::app {

// One app as listed; `managers` is the text of who may manage it (with --manager).
struct AppListOutput {
    std::string id;
    std::string zri;
    std::string realm;
    std::string name;
    std::string description;
    std::string status;
    std::string managers;
};

// "org app list [--manager --csv]": every app of the realm, with --manager the managers of each, looked up on a pool
// of workers while the listing is paged in and joined in the listing's order.
class List final : public CsvDetailListing<AppListOutput> {
public:
    List() : CsvDetailListing("--manager", "application managers") {}
    std::string getDescription() const override { return "Lists all apps of the organization"; }
    const Columns<AppListOutput>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<AppListOutput>& rows) override;
};

// "org app".
using AppCommandGroup = ListGroup<TableGroup, "Lists apps", List>;

}  // namespace ostrel::platform::cli::commands::org::app
