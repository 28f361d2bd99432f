#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/BaseCommand.h"
#include "platform/cli/ClientConfigurationMode.h"
#include "platform/cli/OutputFormat.h"

namespace ostrel::platform::cli {

// One output flag a command offers and whether it was given.
struct OutputFormatParameter {
    std::string name;
    OutputFormat format;
    bool given;
};

// Base of plain commands: options --profile, --credentials and --quiet.
class Command : public BaseCommand {
public:
    void init(CommandOptions& options) override;

    // The scope the command runs in; applied to the context before the command runs.
    virtual std::optional<std::string> getScope() const { return std::nullopt; }
    // Adds the output flags of the command (the base: --quiet).
    virtual void collectOutputFormatParameters(std::vector<OutputFormatParameter>& parameters) const;
    // Sets the context's client configuration mode, runs executeVerbose and gives its text (in quiet output the
    // text of formatVerboseAsQuiet instead).
    std::string execute(ExecutionContext& context) override;
    virtual std::string executeVerbose(ExecutionContext& context) = 0;
    virtual std::string formatVerboseAsQuiet(const std::string& text);
    virtual ClientConfigurationMode getClientConfigurationMode() const { return ClientConfigurationMode::FAST_WARM_UP; }

    // The format of the given output flag, else the given default, else VERBOSE; two flags at once are refused
    // with a ParameterException.
    OutputFormat getCommandOutputFormat(std::optional<OutputFormat> defaultFormat) const;
    // The format in force for this command: its flag, else the context's default (read only when no flag is given).
    OutputFormat outputFormatIn(const ExecutionContext& context) const;

    const std::optional<std::string>& getProfile() const { return profile_; }
    const std::optional<std::string>& getCredentialsFile() const { return credentials_; }

protected:
    bool quiet_ = false;
    std::optional<std::string> profile_;
    std::optional<std::string> credentials_;
};

// A plain command without --scope; its scope is the marker text "null".
class NullScopedCommand : public Command {
public:
    std::optional<std::string> getScope() const override { return std::string("null"); }
};

// A plain command with --scope.
class ScopedCommand : public Command {
public:
    void init(CommandOptions& options) override;
    std::optional<std::string> getScope() const override { return scope_; }

protected:
    std::optional<std::string> scope_;
};

}  // namespace ostrel::platform::cli
