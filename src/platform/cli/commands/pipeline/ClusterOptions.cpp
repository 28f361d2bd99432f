/*
 * Registers five cluster options and ties them to the fields of ClusterProfileOptions, so that
 * several commands can share the same names and help texts. The two overhead factors also get a
 * validator that accepts zero and rejects negative numbers.
 */
#include "platform/cli/commands/pipeline/ClusterOptions.h"

#include "platform/cli/CommandOptions.h"
#include "platform/cli/validators/NonNegativeFloatNumberValidator.h"

namespace ostrel::platform::cli::commands::pipeline {

void ClusterProfileOptions::declare(CommandOptions& options, const std::string& subject) {
    options.option("--supervisor-units-profile", supervisorUnitsProfile)
        .description("ID of the resource profile requested for the supervisor units");
    options.option("--worker-units-profile", workerUnitsProfile)
        .description("ID of the resource profile requested for the worker units");
    // With the subject "create pipeline template" the help reads "ID of the garbage collector
    // profile to create pipeline template with".
    options.option("--garbage-collector-profile", garbageCollectorProfile)
        .description("ID of the garbage collector profile to " + subject +
                     " with\n  It is used to configure the garbage collection strategy for the pipeline execution");
    // The field is optional, so an omitted factor stays distinct from an explicit 0.
    options.option("--supervisor-additional-overhead-memory", supervisorAdditionalOverheadMemory)
        .description(
            "Factor of proportionality of additional overhead memory per supervisor unit in fraction, can be greater "
            "than or equal to zero")
        .validateWith<NonNegativeFloatNumberValidator>();
    options.option("--worker-additional-overhead-memory", workerAdditionalOverheadMemory)
        .description(
            "Factor of proportionality of additional overhead memory per worker unit in fraction, can be greater than "
            "or equal to zero")
        .validateWith<NonNegativeFloatNumberValidator>();
}

}  // namespace ostrel::platform::cli::commands::pipeline
