#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/data/client/engine/WriteEngineFacade.h"

namespace base::json {
class JsonTokenReader;
}  // namespace base::json

namespace ostrel::platform::cli::commands::catalog::layer::feature {

// "catalog layer feature update <catalog ZRI> <layer ID>": applies the feature modification list of --modifications
// (a file, or "-" for standard input; UTF-8 JSON) to an interactive-map layer. The list is streamed with two readers
// over the same input, one for the settings of each modification and one for the features, and sent in lists of at
// most --batch-size features, one upload after the other; a modification whose features straddle a batch boundary
// goes out in consecutive uploads with the same settings.
class FeatureUpdate final : public TextCommand {
public:
    FeatureUpdate() : TextCommand({.scope = ScopeFeature::OPTION}) {}
    static constexpr std::int32_t DEFAULT_BATCH_SIZE = 1000;
    static constexpr int MODIFICATION_PARSER_INDEX = 0;
    static constexpr int FEATURE_PARSER_INDEX = 1;

    std::string getDescription() const override {
        return "Uploads FeatureModificationList to an interactive map layer";
    }
    std::string executeVerbose(ExecutionContext& context) override;

    // Moves the reader onto the first token of the value of the next member named `name` (never onto the end of an
    // array that member holds); false when the input ended first.
    static bool moveParserToSpecificTokenContent(base::json::JsonTokenReader& reader, const std::string& name);
    // "No features found inside any modification object" for 0, else "Updated <n> feature[s] in the <layer>
    // interactive map layer".
    static std::string formatOutputMessage(std::int64_t count, const std::string& layerId);

    void setCatLayer(std::vector<std::string> value) { catLayer_ = std::move(value); }
    void setModifications(std::optional<std::string> value) { modifications_ = std::move(value); }
    void setBatchSize(std::int32_t value) { batchSize_ = value; }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string parseAndWriteModificationsAsStream(ExecutionContext& context,
                                                   data::client::engine::WriteEngineFacade& engine,
                                                   const std::string& layerId) const;
    std::int64_t uploadFeatureModifications(ExecutionContext& context, data::client::engine::WriteEngineFacade& engine,
                                            const std::string& layerId, base::json::JsonTokenReader& modifications,
                                            base::json::JsonTokenReader& features) const;

    std::vector<std::string> catLayer_;
    std::optional<std::string> modifications_;
    std::int32_t batchSize_ = DEFAULT_BATCH_SIZE;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::feature
