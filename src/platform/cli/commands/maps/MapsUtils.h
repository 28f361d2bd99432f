#pragma once

#include <optional>
#include <string>

namespace ostrel::platform::cli {
class ExecutionContext;
}  // namespace ostrel::platform::cli

namespace ostrel::platform::cli::commands::maps {

// What the map project commands share: the map-project name of a project, and the switching of the run's project
// scope around the requests that create or delete a project. A switch lasts for the rest of the run.
class MapsUtils {
public:
    static constexpr const char* PRODUCTION_PREFIX = "zri:ostrel:authorization::";
    static constexpr const char* STAGING_PREFIX = "zri:ostrel-dev:authorization::";

    // zri:<partition>:authorization::<organisation>:project/<id> as zri:<partition>:map-project::<organisation>:<id>;
    // other partitions, other services and names without a project id fail with the invalid-argument error
    // "Invalid project ZRI format: <text>" ("null" for none).
    static std::string getMapProjectZri(const std::optional<std::string>& projectZri);
    // Replaces the run's credentials by their identity members alone (no scope); the run's scope stays.
    static void ignoreProjectScope(ExecutionContext& context);
    // The same, then the run's scope becomes `scope`: clients made afterwards take tokens for it.
    static void updateProjectScope(ExecutionContext& context, const std::string& scope);
};

}  // namespace ostrel::platform::cli::commands::maps
