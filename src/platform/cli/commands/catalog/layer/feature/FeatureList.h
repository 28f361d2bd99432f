#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/commands/catalog/layer/feature/FeatureUtil.h"
#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli::commands::catalog::layer::feature {

// "catalog layer feature list <catalog ZRI> <layer ID>": one row per selected feature (id, geometry type, the
// service's creation and update times) and a hint how to download them; the ids alone in quiet output.
class FeatureList final : public TextCommand {
public:
    static constexpr std::int32_t DEFAULT_LIMIT = 200;
    // The member of a feature's properties where the service keeps its times.
    static constexpr const char* TIMES_MEMBER = "@ns:com:ostrel:qfw";

    FeatureList() : TextCommand({.scope = ScopeFeature::OPTION}) { selection_.limit = DEFAULT_LIMIT; }

    std::string getDescription() const override { return "Lists features from an interactive map layer"; }
    std::string executeVerbose(ExecutionContext& context) override;
    std::string formatVerboseAsQuiet(const std::string& text) override { return text; }

    void validate() const { selection_.validate(); }
    // The table; a time the feature lacks gives an empty cell.
    std::string formatVerbose(const data::client::geojson::FeatureCollection& collection,
                              const ConsoleFormatHelper& format) const;
    // The ids, one a line.
    static std::string formatQuiet(const data::client::geojson::FeatureCollection& collection);

    void setCatLayer(std::vector<std::string> value) { catLayer_ = std::move(value); }
    FeatureSelection& selection() { return selection_; }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> catLayer_;
    FeatureSelection selection_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::feature
