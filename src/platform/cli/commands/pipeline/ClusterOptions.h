#pragma once

#include <optional>
#include <string>

#include "platform/cli/CommandOptions.h"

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

// --workers (described by `workersDescription`), --worker-units and --supervisor-units, each value checked by
// Validator.
template <class Validator, class Count>
void declareUnitCounts(CommandOptions& options, const std::string& workersDescription, Count& workers,
                       Count& workerUnits, Count& supervisorUnits) {
    options.option("--workers", workers).description(workersDescription).template validateWith<Validator>();
    options.option("--worker-units", workerUnits)
        .description("Size of a worker node in units described in service documentation (1-15)")
        .template validateWith<Validator>();
    options.option("--supervisor-units", supervisorUnits)
        .description("Size of a supervisor node in units described in service documentation (1-15)")
        .template validateWith<Validator>();
}

}  // namespace ostrel::platform::cli::commands::pipeline
