#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/RetrievingContentCommand.h"
#include "platform/cli/commands/catalog/layer/feature/FeatureUtil.h"
#include "platform/data/client/json/geojson/Statistics.h"

namespace ostrel::platform::data::client::engine {
class ReadEngineFacade;
}  // namespace ostrel::platform::data::client::engine

namespace ostrel::platform::cli::commands::catalog::layer::feature {

// "catalog layer feature get <catalog ZRI> <layer ID>": features of an interactive-map layer selected by ids, by
// bounding box (with or without conditions) or by conditions, printed as one feature collection; with --output
// written into a .geojson file, and with --all every feature of the layer streamed page by page into one.
class FeatureGet final : public TextCommand, public RetrievingContentCommand {
public:
    FeatureGet() : TextCommand({.scope = ScopeFeature::OPTION}) {}
    // Progress of the whole-layer download: ("step", features just written) and ("max", a new total).
    using ProgressCallback = std::function<void(const std::string& key, std::int64_t value)>;

    static constexpr std::int32_t EXPORT_PAGE_LIMIT = 100;

    std::string getDescription() const override { return "Reads features from an interactive map layer"; }
    bool hasToPrintToStdout() const override;
    std::string executeVerbose(ExecutionContext& context) override;
    std::string formatVerboseAsQuiet(const std::string& text) override { return text; }

    // The option conflicts (ParameterException).
    void validate() const;
    // "<layer>_features_" and then "all_<stamp>", "ids_<stamp>", "bbox_<w>_<s>_<e>_<n>", "filter_<keys>" or
    // "<stamp>", then ".geojson"; the stamp is `now` in local time as "yyyyMMdd_HHmmss".
    std::string getOutputFileName(const std::string& layerId, std::chrono::system_clock::time_point now) const;

    // Streams every feature of the layer into `file` (pages of EXPORT_PAGE_LIMIT); returns the number written.
    // A page that cannot be read or written ends it with that failure; the file is closed either way.
    static std::int64_t writeAllFeatures(data::client::engine::ReadEngineFacade& readEngine, const std::string& layerId,
                                         const std::string& file, const std::string& outputText,
                                         std::int64_t expectedCount, const ProgressCallback& progress);

    void setCatLayer(std::vector<std::string> value) { catLayer_ = std::move(value); }
    FeatureSelection& selection() { return selection_; }
    void setAll(bool value) { all_ = value; }
    void setOutput(std::optional<std::string> value) { output_ = std::move(value); }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    bool toFile() const { return all_ || (output_ && !output_->empty()); }
    std::string download(ExecutionContext& context, const FeatureCommandSetup& setup,
                         data::client::facade::QueryApi& queryApi, data::client::engine::ReadEngineFacade& readEngine);

    std::vector<std::string> catLayer_;
    FeatureSelection selection_;
    bool all_ = false;
    std::optional<std::string> output_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::feature
