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
    commands::pipeline::declareUnitCounts<PositiveIntegerValidator>(options, workersDescription, workers, workerUnits,
                                                                    supervisorUnits);
    ClusterProfileOptions::declare(options, "create " + subject);
}

}  // namespace ostrel::platform::cli::commands::flow::pipeline
