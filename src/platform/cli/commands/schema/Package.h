#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/cli/commands/schema/CommonMVNWParams.h"

namespace ostrel::platform::cli::commands::schema {

// "schema package": builds the schema project of --input (the current folder by default) and installs it into the
// wrapper's own local repository ("clean install").
class Package final : public CommonMVNWParamsScoped {
public:
    std::string getDescription() const override { return "Packages schema"; }
    std::string executeVerbose(ExecutionContext& context) override;

    // --input, else the current folder, absolute.
    static std::filesystem::path projectFolder(const std::optional<std::string>& input);
    // --input with its folder check.
    static void declareInput(CommandOptions& options, std::optional<std::string>& input);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> input_;
};

}  // namespace ostrel::platform::cli::commands::schema
