#pragma once

#include <string>

#include "platform/cli/apiclient/RestClient.h"
#include "zri/PrincipalEnum.h"

namespace ostrel::platform::cli {
class ExecutionContext;
}
namespace ostrel::platform::cli::aaa::group::management::api {}

namespace ostrel::platform::cli::commands::group {

namespace api = aaa::group::management::api;

// The resource names of a group and of its users and apps in the caller's realm, on the run's partition; the realm
// is asked for once, when the names are made.
class GroupPrincipals {
public:
    GroupPrincipals(ExecutionContext& context, std::string groupId);

    const std::string& groupId() const { return groupId_; }
    const std::string& groupZri() const { return groupZri_; }
    // The resource name of the user or app with that ID.
    std::string zriOf(zri::PrincipalEnum kind, const std::string& id) const;

private:
    std::string partition_;
    std::string realm_;
    std::string groupId_;
    std::string groupZri_;
};

// The resource name of the group's role named "GroupAdmin", the first on the first page of its roles; fails with
// "No admin role found for the group" when there is none.
std::string adminRoleZri(const apiclient::RestClient& groups, const std::string& groupZri);

inline constexpr const char* GROUP_ADMIN_ROLE_NAME = "GroupAdmin";

}  // namespace ostrel::platform::cli::commands::group
