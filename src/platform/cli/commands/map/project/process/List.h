#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/mapmaking/model/OperationRecords.h"

namespace ostrel::platform::cli::commands::map::project::process {

// "map project process list <project ZRI> [filter]" (hidden): the project's processes kept by the filter, and the
// metadata of every process it offers, as {"processes": [...], "metadata": [...]}.
class List final : public ReadFirstCsvCommand<mapmaking::model::OperationStatus> {
public:
    using Process = mapmaking::model::OperationStatus;

    List() : ReadFirstCsvCommand({.scope = ScopeFeature::NULL_SCOPE, .json = true}) {}
    std::string getDescription() const override { return "List map project processes"; }
    bool hidden() const override { return true; }
    // Reads the processes and the operations' descriptions, which the JSON result holds beside the processes: the
    // bold titles process, state and nextAction, one line per process, then the hint when there is one; the process
    // ids when quiet.
    Listing readListing(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    boost::json::array metadata_;
};

}  // namespace ostrel::platform::cli::commands::map::project::process
