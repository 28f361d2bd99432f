#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/BaseCommand.h"
#include "platform/cli/ClientConfigurationMode.h"
#include "platform/cli/OutputFormat.h"

namespace ostrel::platform::cli {

// Where a command takes its scope from.
enum class ScopeFeature {
    NONE,        // no scope
    NULL_SCOPE,  // the marker text "null": the command runs without scope
    OPTION,      // the --scope option
};

// The features a command is made of; each brings its options.
struct CommandFeatures {
    ScopeFeature scope = ScopeFeature::NONE;
    bool json = false;  // --json
    bool csv = false;   // --csv

    CommandFeatures withScope(ScopeFeature feature) const {
        CommandFeatures features = *this;
        features.scope = feature;
        return features;
    }
    CommandFeatures withJson() const {
        CommandFeatures features = *this;
        features.json = true;
        return features;
    }
    CommandFeatures withCsv() const {
        CommandFeatures features = *this;
        features.csv = true;
        return features;
    }
};

// One output flag a command offers and whether it was given.
struct OutputFormatParameter {
    std::string name;
    OutputFormat format;
    bool given;
};

// The one implementation behind every command: the common options (--profile, --credentials, --quiet and the
// options of its features: --json, --csv, --scope), the choice of the output format and the scope. How the result is
// rendered is up to the kind of command, one of three: TextCommand (text), JsonRecordCommand (one record; JsonCommand
// when the record is a JSON object it assembles), CsvCommand (rows). A command names its features in its
// constructor, for example TextCommand({.scope = ScopeFeature::OPTION}).
class Command : public BaseCommand {
public:
    explicit Command(CommandFeatures features = {}) : features_(features) {}

    const CommandFeatures& features() const { return features_; }

    // The scope the command runs in; applied to the context before the command runs.
    std::optional<std::string> getScope() const;
    // The client configuration mode the context is set to before the command runs.
    virtual ClientConfigurationMode getClientConfigurationMode() const { return ClientConfigurationMode::FAST_WARM_UP; }

    // The output flags of the command: --quiet, then --json and --csv when its features offer them.
    std::vector<OutputFormatParameter> outputFormatParameters() const;
    // The format of the given output flag, else the given default, else VERBOSE; two flags at once are refused
    // with a ParameterException.
    OutputFormat getCommandOutputFormat(std::optional<OutputFormat> defaultFormat) const;
    // The format in force for this command: its flag, else the context's default (read only when no flag is given).
    OutputFormat outputFormatIn(const ExecutionContext& context) const;
    // The format the command renders for the format in force: JSON and CSV only when its features offer them, else
    // VERBOSE.
    OutputFormat renderedFormat(OutputFormat format) const;

    const std::optional<std::string>& getProfile() const { return profile_; }
    const std::optional<std::string>& getCredentialsFile() const { return credentials_; }

private:
    void declareFeatureOptions(CommandOptions& options) final;

    CommandFeatures features_;
    bool quiet_ = false;
    bool json_ = false;
    bool csv_ = false;
    std::optional<std::string> profile_;
    std::optional<std::string> credentials_;
    std::optional<std::string> scope_;
};

// A command whose result is a text: executeVerbose gives it; in quiet output the text of formatVerboseAsQuiet.
class TextCommand : public Command {
public:
    using Command::Command;

    std::string execute(ExecutionContext& context) final;
    virtual std::string executeVerbose(ExecutionContext& context) = 0;
    virtual std::string formatVerboseAsQuiet(const std::string& text);
};

}  // namespace ostrel::platform::cli
