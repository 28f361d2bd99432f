#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/converters/Codec.h"
#include "platform/data/client/facade/NewPartition.h"

namespace ostrel::platform::cli::commands::catalog::layer::stream {

// "catalog layer stream put <catalog ZRI> <layer ID>": publishes one message per file below --input, or one per
// piece of the first line of standard input cut at the --delimiter expression, through the write engine.
class StreamPut final : public TextCommand {
public:
    explicit StreamPut(bool local = false) : TextCommand({.scope = ScopeFeature::OPTION}), local_(local) {}

    std::string getDescription() const override { return "Publishes new partitions to a stream layer"; }
    ClientConfigurationMode getClientConfigurationMode() const override;
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    // One new partition per file of --input (sorted by file name, letter case ignored), else per piece of the first
    // line of standard input (named by a new UUID); at most --limit of them.
    std::vector<data::client::facade::NewPartition> generatePendingPartitions(ExecutionContext& context,
                                                                              const std::string& layerId) const;

    std::vector<std::string> catLayer_;
    std::optional<std::string> inputPath_;
    std::optional<std::string> delimiter_;
    std::optional<std::int32_t> limit_;
    Codec codec_;
    bool local_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::stream
