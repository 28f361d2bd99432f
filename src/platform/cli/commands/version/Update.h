#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/artifact/VersionHelper.h"
#include "platform/cli/commands/version/VersionServices.h"

namespace ostrel::platform::cli::commands::version {

using artifact::VersionHelper;
using base::version::SemanticVersion;

// "version update [--downgrade]": replaces the installed CLI with the released version (or the one before it).
// The release archive is downloaded to a temporary folder and accepted only when its SHA-256 equals the digest the
// release metadata publishes; it is extracted into a staging folder beside the program, the running program is
// renamed aside, the staged files are swapped in by rename (all undone when one fails), and a detached child removes
// the renamed-aside program a little later.
class Update final : public TextCommand {
public:
    static constexpr const char* DISABLED_TEXT =
        "`qev version update` is disabled for the cli version installed using package manager. Please use the "
        "package manager to update";

    enum class Decision { UP_TO_DATE, UPDATE, DOWNGRADE };

    explicit Update(VersionServices services)
        : TextCommand({.scope = ScopeFeature::NULL_SCOPE}), services_(std::move(services)) {}
    std::string getDescription() const override { return "Updates CLI to the latest available version"; }
    bool hidden() const override { return services_.updateDisabled(); }
    std::string executeVerbose(ExecutionContext& context) override;

    static Decision decide(const SemanticVersion& current, const std::optional<SemanticVersion>& target,
                           bool downgrade);
    // The argument vector of the child that removes `file` after a pause; the path is one argument of its own.
    static std::vector<std::string> getCleanupCommand(const std::filesystem::path& file, const std::string& osName);
    // Extracts the archive into a staging folder beside `program` and swaps its top-level entries into the
    // program's folder; gives the renamed-aside program file (still to be removed). Nothing is changed when it fails.
    static std::filesystem::path installArchive(const std::filesystem::path& archive,
                                                const std::filesystem::path& program);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    void updateCLITool(ExecutionContext& context, const apiclient::RestClient& client, VersionHelper& helper,
                       const VersionHelper::Release& target, const std::filesystem::path& program);
    static std::filesystem::path downloadToFolder(const apiclient::RestClient& client, const std::string& zri,
                                                  const std::string& fileName);
    void cleanupResource(const std::filesystem::path& file, const std::string& osName);

    VersionServices services_;
    bool downgrade_ = false;
};

}  // namespace ostrel::platform::cli::commands::version
