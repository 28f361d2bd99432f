#pragma once

#include "platform/cli/Command.h"
#include "platform/cli/artifact/VersionHelper.h"
#include "platform/cli/commands/version/VersionServices.h"

namespace ostrel::platform::cli::commands::version {

using base::version::SemanticVersion;

// "version show": the CLI's version and, unless the update toggle is on, a hint when a newer release exists.
class Show final : public TextCommand {
public:
    explicit Show(VersionServices services)
        : TextCommand({.scope = ScopeFeature::NULL_SCOPE}), services_(std::move(services)) {}
    std::string getDescription() const override { return "Shows version of the CLI"; }
    std::string executeVerbose(ExecutionContext& context) override;
    std::string formatVerboseAsQuiet(const std::string& text) override { return text; }
    void appendLatestVersionIfNeeded(std::string& text, const SemanticVersion& latest) const;

private:
    VersionServices services_;
};

}  // namespace ostrel::platform::cli::commands::version
