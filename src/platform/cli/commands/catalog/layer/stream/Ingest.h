#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/Command.h"

namespace ostrel::platform::cli::commands::catalog::layer::stream {

// "catalog layer stream ingest <catalog ZRI> <layer ID>": sends each record to the layer through the ingestion API,
// one request at a time, with its SHA-256 digest, the run's trace id and the record's name as message key.
class Ingest final : public TextCommand {
public:
    Ingest() : TextCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Puts streaming data to the specified layer"; }
    std::string executeVerbose(ExecutionContext& context) override;

    // The SHA-256 digest of `data` as 64 lower-case hexadecimal digits.
    static std::string getDigest(const std::vector<std::byte>& data);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> catLayer_;
    std::optional<std::string> inputPath_;
    std::optional<std::string> delimiter_;
    std::optional<std::int32_t> limit_;
    std::optional<std::string> billingTag_;
    std::optional<std::string> xTraceId_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::stream
