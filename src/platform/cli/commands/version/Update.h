#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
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

    // The child that removes the old program file after the run: its arguments and the variables set for it only.
    struct CleanupCommand {
        std::vector<std::string> argv;
        std::vector<std::pair<std::string, std::string>> environment;
    };
    // The variable through which cmd.exe gets the file's path: a "%" in a path on its command line would expand.
    static constexpr const char* CLEANUP_FILE_VARIABLE = "QEV_UPDATE_OLD_FILE";

    explicit Update(VersionServices services)
        : TextCommand({.scope = ScopeFeature::NULL_SCOPE}), services_(std::move(services)) {}
    std::string getDescription() const override { return "Updates CLI to the latest available version"; }
    bool hidden() const override { return services_.updateDisabled(); }
    std::string executeVerbose(ExecutionContext& context) override;

    static Decision decide(const SemanticVersion& current, const std::optional<SemanticVersion>& target,
                           bool downgrade);
    // The child that removes `file` after a pause. On Windows (`osName` begins with "Windows") it is cmd.exe: for an
    // administrator a hidden, elevated PowerShell that gets its command encoded, else a pause of six echo requests
    // then "del" of the path from CLEANUP_FILE_VARIABLE; elsewhere /bin/sh with the path as an argument of its own.
    static CleanupCommand getCleanupCommand(const std::filesystem::path& file, const std::string& osName, bool admin);
    // Whether the process can write to the Windows system folder (the variable "windir").
    static bool isAdmin();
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
