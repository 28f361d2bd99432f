#pragma once

// The fake account service for the role commands (the organization commands' one: lookups, the realm R1 of the
// signed-in app, styled texts) with the paths and names they use.

#include <string>
#include <vector>

#include "../org/OrgCommandsFixture.h"

namespace qev::test::role {

using namespace qev::test::org;

inline const std::string ROLES = ACCOUNT + "/roles";
inline const std::string REALM = "zri:ostrel-dev:account::R1:realm/R1";
inline const std::string ROLE = "zri:ostrel-dev:authorization::R1:role/admin";
inline const std::string ROLE_PATH = ROLES + "/zri%3Aostrel-dev%3Aauthorization%3A%3AR1%3Arole%2Fadmin";
inline const std::string USER = "zri:ostrel-dev:account::R1:user/U1";
inline const std::string USER_SEGMENT = "zri%3Aostrel-dev%3Aaccount%3A%3AR1%3Auser%2FU1";
inline const std::string GROUP = "zri:ostrel-dev:authorization::R1:group/G1";

inline std::string wrongKind(const std::string& name) {
    return "Unexpected ZRI entity type for requested resource : " + name;
}

class RoleCommandsFixture : public OrgCommandsFixture {
protected:
    // The requests to account v1.1 as "METHOD path?query".
    std::vector<std::string> calls() const {
        std::vector<std::string> lines;
        for (const auto& request : accountRequests()) {
            lines.push_back(request.method + " " + request.path + (request.query.empty() ? "" : "?" + request.query));
        }
        return lines;
    }
};

}  // namespace qev::test::role
