#include "platform/cli/commands/flow/pipeline/ClusterOptions.h"

#include <charconv>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/exception/ParameterException.h"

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
    ClusterProfileOptions::declare(options, "create " + subject);
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline
