#pragma once

#include <optional>
#include <string>

namespace ostrel::platform::cli {
class CommandOptions;
}  // namespace ostrel::platform::cli

namespace ostrel::platform::cli::commands::pipeline {

// The resource-profile, garbage-collector-profile and overhead-memory options of the commands that size a cluster.
// `subject` completes the description of --garbage-collector-profile ("create pipeline template").
struct ClusterProfileOptions {
    std::string supervisorUnitsProfile;
    std::string workerUnitsProfile;
    std::string garbageCollectorProfile;
    std::optional<float> supervisorAdditionalOverheadMemory;
    std::optional<float> workerAdditionalOverheadMemory;

    void declare(CommandOptions& options, const std::string& subject);
};

}  // namespace ostrel::platform::cli::commands::pipeline
