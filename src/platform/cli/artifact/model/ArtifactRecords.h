#pragma once

#include <boost/describe.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cli/apiclient/RecordConventions.h"

// Records of the artifact service's registration.
namespace ostrel::platform::cli::artifact::model {

using records::jsonFormat;

struct RegisterArtifactRequest {
    static constexpr std::string_view className = "RegisterArtifactRequest";
    static constexpr std::string_view jsonAlwaysWritten[] = {"userId"};
    std::optional<std::string> userId;
    bool operator==(const RegisterArtifactRequest&) const = default;
};
BOOST_DESCRIBE_STRUCT(RegisterArtifactRequest, (), (userId))

struct RegisterArtifactResponse {
    static constexpr std::string_view className = "RegisterArtifactResponse";
    std::optional<std::string> artifactId;
    std::optional<bool> created;
    std::optional<std::string> groupZriPrefix;
    std::optional<std::string> groupId;
    std::optional<std::string> zriPrefix;  // the artifact's resource-name prefix; ":" and a version follow
    bool operator==(const RegisterArtifactResponse&) const = default;
};
BOOST_DESCRIBE_STRUCT(RegisterArtifactResponse, (), (artifactId, created, groupZriPrefix, groupId, zriPrefix))

}  // namespace ostrel::platform::cli::artifact::model
