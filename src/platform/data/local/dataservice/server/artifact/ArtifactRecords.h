#pragma once

#include <boost/describe.hpp>
#include <optional>
#include <string>

// The body records of the artifact API.
namespace ostrel::platform::data::local::dataservice::server::artifact {

// The body of the registration route.
struct RegisterArtifactRequest {
    std::optional<std::string> userId;
    bool operator==(const RegisterArtifactRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(RegisterArtifactRequest, (), (userId))

}  // namespace ostrel::platform::data::local::dataservice::server::artifact
