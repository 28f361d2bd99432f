#include "platform/cli/commands/flow/pipeline/ClusterOptions.h"

#include <charconv>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/validators/NonNegativeFloatNumberValidator.h"

namespace ostrel::platform::cli::commands::flow::pipeline {

namespace {

class PositiveIntegerValidator final : public IParameterValidator {
public:
    void validate(const std::string& name, const std::string& value) const override {
        std::int32_t number = 0;
        const auto [at, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (error != std::errc() || at != value.data() + value.size() || number <= 0) {
            throw ParameterException("Parameter " + name + " should be a positive integer (found " + value + ")");
        }
    }
};

}  // namespace

void ClusterOptions::declare(CommandOptions& options, const std::string& workersDescription,
                             const std::string& subject) {
    options.option("--workers", workers).description(workersDescription).validateWith<PositiveIntegerValidator>();
    options.option("--worker-units", workerUnits)
        .description("Size of a worker node in units described in service documentation (1-15)")
        .validateWith<PositiveIntegerValidator>();
    options.option("--supervisor-units", supervisorUnits)
        .description("Size of a supervisor node in units described in service documentation (1-15)")
        .validateWith<PositiveIntegerValidator>();
    options.option("--supervisor-units-profile", supervisorUnitsProfile)
        .description("ID of the resource profile requested for the supervisor units");
    options.option("--worker-units-profile", workerUnitsProfile)
        .description("ID of the resource profile requested for the worker units");
    options.option("--garbage-collector-profile", garbageCollectorProfile)
        .description("ID of the garbage collector profile to create " + subject +
                     " with\n"
                     "  It is used to configure the garbage collection strategy for the pipeline execution");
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

}  // namespace ostrel::platform::cli::commands::flow::pipeline
