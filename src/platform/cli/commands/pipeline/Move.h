#pragma once

#include <optional>
#include <string>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::pipeline {

// "pipeline move <pipeline ID|ZRI>": moves a pipeline of a sharing group into a project (with its templates and
// a number of its versions), reports how ready it is for the move, or moves it back to its group. The pipeline is
// sent as typed; the result is the migration service's answer.
class Move final : public JsonCommand {
public:
    static constexpr const char* NUMBER_OF_VERSIONS_REQUIRED =
        "The --number-of-versions parameter is required for pipeline migration to project and migration report";
    static constexpr const char* TARGET_PROJECT_REQUIRED =
        "The --target-project parameter is required for pipeline migration to project and migration report";

    Move() : JsonCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Moves a pipeline to a project"; }

    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The status of the answer; for a report, of the last action, or of the readiness report before any.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

    // The verbose forms of a report's two halves.
    static std::string formatMigrationDetails(const boost::json::object& details, const ConsoleFormatHelper& format);
    static std::string formatReadinessReport(const boost::json::object& report, const ConsoleFormatHelper& format);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string pipeline_;
    std::optional<std::int32_t> numberOfVersions_;
    std::optional<std::string> targetProject_;
    bool report_ = false;
    bool revert_ = false;
};

}  // namespace ostrel::platform::cli::commands::pipeline
