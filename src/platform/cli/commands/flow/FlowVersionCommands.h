#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cli/commands/flow/FlowCommands.h"
#include "platform/cli/commands/flow/Show.h"

// The show and delete commands of the versions of flows and of flow patterns, and the main parameters of every
// version command. `Kind` names what is versioned and reaches its service:
//     using Record = ...;                                  // one version
//     static constexpr std::string_view NOUN = "flow";       // in descriptions and messages
//     static constexpr std::string_view PARAMETER = "flow";  // "<flow ZRI> <flow version>"
//     static Record get(ExecutionContext&, const std::string& zri, const std::string& version);
//     static void remove(ExecutionContext&, const std::string& zri, const std::string& version);
namespace ostrel::platform::cli::commands::flow {

// "<P ZRI>" (arity 1) or "<P ZRI> <P version>" (arity 2), required and not empty; '=' between an option and its
// value.
void declareVersionParameters(CommandOptions& options, std::vector<std::string>& params, int arity,
                              std::string_view parameter);

// "Version <n> of <noun> <ZRI> has been deleted".
std::string versionDeleted(ExecutionContext& context, std::string_view noun, const std::string& zri,
                           const std::string& version);

// "<noun> version show <ZRI> <version>": one version in its detail view.
template <class Kind>
class VersionShow final : public FlowRecordCommand<typename Kind::Record> {
public:
    using Record = typename Kind::Record;
    std::string getDescription() const override { return "Shows " + std::string(Kind::NOUN) + " version"; }
    Record executeRecord(ExecutionContext& context) override {
        return Kind::get(context, parsedZri(params_.at(0)), params_.at(1));
    }
    std::string formatRecord(const Record& record, const ConsoleFormatHelper& format) override {
        return flow::Show::versionDetails(
            "Details of the " + record.versionId.value_or("") + " " + std::string(Kind::NOUN) + " version:",
            recordJson(record), format);
    }

protected:
    void declareOptions(CommandOptions& options) override {
        declareVersionParameters(options, params_, 2, Kind::PARAMETER);
    }

private:
    std::vector<std::string> params_;
};

// "<noun> version delete <ZRI> <version>".
template <class Kind>
class VersionDelete final : public HiddenTextCommand {
public:
    std::string getDescription() const override { return "Deletes a " + std::string(Kind::NOUN) + " version"; }
    std::string executeVerbose(ExecutionContext& context) override {
        const std::string zri = parsedZri(params_.at(0));
        Kind::remove(context, zri, params_.at(1));
        return versionDeleted(context, Kind::NOUN, zri, params_.at(1));
    }
    std::string formatVerboseAsQuiet(const std::string&) override { return params_.at(1); }

protected:
    void declareOptions(CommandOptions& options) override {
        declareVersionParameters(options, params_, 2, Kind::PARAMETER);
    }

private:
    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands::flow
