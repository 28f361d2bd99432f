#pragma once

#include <boost/json/object.hpp>
#include <string>

namespace ostrel::platform::cli::commands::project::access {

// The display form of one project member.
struct MemberData {
    std::string type;
    std::string zri;
    std::string id;
    std::string name;

    // From a member's JSON object: a user's id is "userId" and its name "firstname lastname" (each empty when
    // missing); an app's "clientId" and "name", a group's "groupId" and "name". A missing key and any other type fail
    // (std::runtime_error).
    static MemberData extract(const boost::json::object& member);
};

}  // namespace ostrel::platform::cli::commands::project::access
