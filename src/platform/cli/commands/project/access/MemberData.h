#pragma once

#include <string>

#include "platform/cli/aaa/project/management/model/ProjectMemberRecords.h"

namespace ostrel::platform::cli::commands::project::access {

// The display form of one project member.
struct MemberData {
    std::string type;
    std::string zri;
    std::string id;
    std::string name;

    // From a member: its type and resource name, and from its details (the service's JSON): a user's id is "userId" and its name "firstname lastname" (each empty when
    // missing); an app's "clientId" and "name", a group's "groupId" and "name". A missing key and any other type fail
    // (std::runtime_error).
    static MemberData extract(const aaa::project::management::model::ProjectMember& member);
};

}  // namespace ostrel::platform::cli::commands::project::access
