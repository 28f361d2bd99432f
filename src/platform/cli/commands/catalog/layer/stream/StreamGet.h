#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/RetrievingContentCommand.h"
#include "platform/cli/commands/catalog/layer/stream/PartitionData.h"
#include "platform/cli/converters/Codec.h"

namespace ostrel::platform::data::client::facade {
struct Subscription;
}  // namespace ostrel::platform::data::client::facade

namespace ostrel::platform::cli::commands::catalog::layer::stream {

// "catalog layer stream get <catalog ZRI> <layer ID>": opens a new subscription to a stream layer and writes each
// message's payload to a file of its own in the output folder, or to standard output followed by the delimiter.
class StreamGet final : public TextCommand, public RetrievingContentCommand {
public:
    explicit StreamGet(bool local = false) : TextCommand({.scope = ScopeFeature::OPTION}), local_(local) {}

    std::string getDescription() const override { return "Reads partitions from the stream layer"; }
    bool hasToPrintToStdout() const override;
    ClientConfigurationMode getClientConfigurationMode() const override;
    std::string executeVerbose(ExecutionContext& context) override;

    void setCatLayer(std::vector<std::string> value) { catLayer_ = std::move(value); }
    void setOutputPath(std::optional<std::string> value) { outputPath_ = std::move(value); }
    void setDelimiter(std::string value) { delimiter_ = std::move(value); }
    void setLimit(std::optional<std::int32_t> value) { limit_ = value; }
    void setConsumerGroup(std::optional<std::string> value) { consumerGroup_ = std::move(value); }
    void setTimeout(std::optional<std::int32_t> value) { timeout_ = value; }
    void setCodec(Codec value) { codec_ = std::move(value); }

    // "<catalog id>_<layer id>_<local time of `millis`>" with every run of blanks, colons or points turned into "-".
    static std::string resolveNotificationMessageName(const std::string& catalogId, const std::string& layerId,
                                                      std::int64_t millis);
    // The file for a message named `name` in `folder`: the name and suffix, or the name with "_" and one more than
    // the highest number already used in the folder; a name that is not a single path component is refused.
    static std::string getPathForFiles(const std::string& folder, const std::string& name, const std::string& suffix);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    // Asks the subscription to end; its completion is not awaited.
    static void shutDownSubscription(const data::client::facade::Subscription& subscription);
    bool toFiles() const { return outputPath_ && !outputPath_->empty(); }

    std::vector<std::string> catLayer_;
    std::optional<std::string> outputPath_;
    std::string delimiter_;
    std::optional<std::int32_t> limit_;
    std::optional<std::string> consumerGroup_;
    std::optional<std::int32_t> timeout_;
    Codec codec_;
    bool local_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::stream
