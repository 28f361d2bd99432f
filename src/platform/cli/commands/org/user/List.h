#pragma once

#include <optional>
#include <string>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/aaa/project/management/model/RealmMemberRecords.h"
#include "platform/cli/commands/ChildGroups.h"

namespace ostrel::platform::cli::commands::org::user {

// One user as listed.
struct UserOutput {
    using State = aaa::project::management::model::RealmMemberInfo::StateEnum;

    std::string userId;
    std::string userZri;
    std::string fullName;
    std::string email;
    std::optional<State> state;
    std::string roles;  // the distinct role names held in the organization, joined by ", "

    static UserOutput of(const aaa::project::management::model::RealmMemberInfo& info);
};

// "org user list [--csv]": every user of the signed-in app's realm, in the service's order.
class List final : public CsvCommand<UserOutput> {
public:
    static constexpr const char* HEADER_USER_ID = "user ID";
    static constexpr const char* HEADER_NAME = "name";
    static constexpr const char* HEADER_EMAIL = "email";
    static constexpr const char* HEADER_ORG_ROLES = "org roles";
    static constexpr const char* HEADER_ACCOUNT_STATE = "account state";

    List() : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .csv = true}) {}
    std::string getDescription() const override { return "Lists all users of the organization"; }
    void prepare(ExecutionContext& context) override;
    const Columns<UserOutput>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<UserOutput>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    bool csv_ = false;
};

// "org user".
using UserCommandGroup = ListGroup<TableGroup, "Lists users", List>;

}  // namespace ostrel::platform::cli::commands::org::user
