#pragma once

#include <string>
#include <vector>

#include "platform/cli/commands/pipeline/version/VersionParameters.h"

namespace ostrel::platform::cli::commands::pipeline::version {

// The warning of the commands that run a version highly available.
inline constexpr const char* HIGH_AVAILABILITY_WARNING_MESSAGE =
    "Using --high-availability flag introduces additional cost for the extra resources";

// "pipeline version cancel|deactivate|pause|resume <pipeline ID> <pipeline version ID>": asks the service for one
// operation on a version ("last" selects the latest), waits for it to succeed and gives the version read again.
class VersionOperation : public VersionJsonCommand {
public:
    enum class Kind { CANCEL, DEACTIVATE, PAUSE, RESUME };

    explicit VersionOperation(Kind kind) : kind_(kind) {}
    std::string getDescription() const override;

    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& version, const ConsoleFormatHelper& format) override;
    // The version's state.
    std::string formatJsonAsQuiet(const boost::json::object& version) override;

    // "<done>", a line break, "State: " and the state of the version's JSON object.
    static std::string doneText(std::string_view done, const boost::json::object& version);
    static std::string stateOf(const boost::json::object& version);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    Kind kind_;
    bool highAvailability_ = false;
};

template <VersionOperation::Kind KIND>
class VersionOperationOf final : public VersionOperation {
public:
    VersionOperationOf() : VersionOperation(KIND) {}
};
using Cancel = VersionOperationOf<VersionOperation::Kind::CANCEL>;
using Deactivate = VersionOperationOf<VersionOperation::Kind::DEACTIVATE>;
using Pause = VersionOperationOf<VersionOperation::Kind::PAUSE>;
using Resume = VersionOperationOf<VersionOperation::Kind::RESUME>;

// "pipeline version upgrade <pipeline ID> --from <version ID> --to <version ID>": replaces an active version with
// another one and gives the new version.
class Upgrade final : public JsonCommand {
public:
    Upgrade() : JsonCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Replaces an active pipeline version with a new one"; }

    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& version, const ConsoleFormatHelper&) override {
        return VersionOperation::doneText("Pipeline version has been upgraded", version);
    }
    std::string formatJsonAsQuiet(const boost::json::object& version) override {
        return VersionOperation::stateOf(version);
    }

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string pipelineId_;
    std::string to_;
    std::string from_;
    bool highAvailability_ = false;
};

}  // namespace ostrel::platform::cli::commands::pipeline::version
