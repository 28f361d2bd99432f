#pragma once

#include <string>

#include "platform/cli/commands/ChildGroups.h"
#include "platform/cli/commands/org/CsvDetailListing.h"

namespace ostrel::platform::cli::commands::org::group {

// One group as listed; `admins` is the text of its administrators (with --admin).
struct GroupOutput {
    std::string groupId;
    std::string groupZri;
    std::string groupName;
    std::string groupDescription;
    std::string admins;
};

// "org group list [--admin --csv]": every group of the realm, with --admin the administrators of each, looked up on
// a pool of workers and joined in the listing's order.
class List final : public CsvDetailListing<GroupOutput> {
public:
    static constexpr const char* GROUP_ADMIN_ROLE_NAME = "GroupAdmin";

    List() : CsvDetailListing("--admin", "group administrators") {}
    std::string getDescription() const override { return "Lists all groups of the organization"; }
    const Columns<GroupOutput>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<GroupOutput>& rows) override;
};

// "org group".
using GroupCommandGroup = ListGroup<TableGroup, "Lists groups", List>;

}  // namespace ostrel::platform::cli::commands::org::group
