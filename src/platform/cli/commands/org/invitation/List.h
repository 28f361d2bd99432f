#pragma once

#include <string>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/commands/ChildGroups.h"

namespace ostrel::platform::cli::commands::org::invitation {

// One pending invitation as listed.
struct InvitesOutput {
    std::string zri;
    std::string name;  // first name, a blank, last name ("null" for a missing part)
    std::string email;
    std::string dateSent;  // UTC, "yyyy-MM-ddTHH:mm:ss.SSS"; empty without a creation time
};

// "org invitation list": every pending invitation to the caller's realm, all pages.
class List final : public CsvCommand<InvitesOutput> {
public:
    List() : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .csv = true}) {}
    std::string getDescription() const override { return "Lists pending invitations to the organization"; }
    const Columns<InvitesOutput>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<InvitesOutput>& rows) override;
};

// "org invitation".
using InvitationCommandGroup = ListGroup<TableGroup, "Lists invitations", List>;

}  // namespace ostrel::platform::cli::commands::org::invitation
