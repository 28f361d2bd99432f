#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/commands/catalog/layer/feature/FeatureUtil.h"

namespace ostrel::platform::cli::commands::catalog::layer::feature {

// "catalog layer feature list <catalog ZRI> <layer ID>": one row per selected feature (id, geometry type, the
// service's creation and update times, local time to the minute, empty when the feature lacks them) and a hint how
// to download them; the ids alone in quiet output.
class FeatureList final : public CsvCommand<data::client::geojson::Feature> {
public:
    static constexpr std::int32_t DEFAULT_LIMIT = 200;
    // The member of a feature's properties where the service keeps its times.
    static constexpr const char* TIMES_MEMBER = "@ns:com:ostrel:qfw";

    FeatureList() : CsvCommand({.scope = ScopeFeature::OPTION}) { selection_.limit = DEFAULT_LIMIT; }

    std::string getDescription() const override { return "Lists features from an interactive map layer"; }
    const Columns<data::client::geojson::Feature>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<data::client::geojson::Feature>& rows) override;

    void validate() const { selection_.validate(); }

    void setCatLayer(std::vector<std::string> value) { catLayer_ = std::move(value); }
    FeatureSelection& selection() { return selection_; }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> catLayer_;
    FeatureSelection selection_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::feature
