#include "platform/cli/commands/version/Update.h"

#include <algorithm>
#include <stdexcept>

#include "base/fs/TempFiles.h"
#include "base/fs/Utf8Path.h"
#include "base/fs/WritableFolder.h"
#include "base/sys/CommandLine.h"
#include "base/sys/Environment.h"
#include "base/text/Base64.h"
#include "base/text/Text.h"
#include "base/zip/ZipExtractor.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/CliServiceException.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/artifact/api/ArtifactsApi.h"
#include "platform/cli/util/HomeFolderCheck.h"
#include "platform/cli/util/UUIDUtil.h"

namespace ostrel::platform::cli::commands::version {

namespace fs = std::filesystem;

namespace {

const char* const kDownloadFailed = "Version update has failed. An error occurred while downloading QEV CLI files";
const char* const kCopyFailed = "Version update failed. Error while copying QEV CLI files";
const char* const kExtractFailed = "Failed to extract ZIP archive";
// PowerShell's -EncodedCommand form of a command: its UTF-16LE bytes in base64, which no shell changes.
std::string encodedPowerShellCommand(const std::u16string& command) {
    std::string bytes;
    for (const char16_t unit : command) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return base::text::base64Encode(bytes);
}

template <class E = std::runtime_error>
[[noreturn]] void failWithCause(const std::string& message) {
    std::throw_with_nested(E(message));
}

std::string uniqueSuffix() {
    return UUIDUtil::randomUUID().substr(0, 8);
}

// One completed step, undone in reverse order when a later one fails: a rename, or a second name (hard link).
struct Move {
    fs::path from;
    fs::path to;
    bool linked;
};

void undo(std::vector<Move>& moves) {
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        std::error_code ignored;
        fs::rename(it->to, it->from, ignored);
        if (it->linked) fs::remove(it->to, ignored);  // a rename between two names of one file changes nothing
    }
    moves.clear();
}

// Keeps `file` under the name `aside` too: a hard link where the file system allows one, so that the file's own
// name never goes missing (a rename then replaces it in one step); else a rename, as for a running program on
// Windows.
void keepAside(const fs::path& file, const fs::path& aside, std::vector<Move>& moves) {
    std::error_code linkError;
    if (fs::is_regular_file(fs::symlink_status(file))) fs::create_hard_link(file, aside, linkError);
    if (linkError || !fs::exists(fs::symlink_status(aside))) {
        fs::rename(file, aside);
        moves.push_back({file, aside, false});
        return;
    }
    moves.push_back({file, aside, true});
}

}  // namespace

void Update::declareOptions(CommandOptions& options) {
    options.flag("--downgrade", downgrade_).description("Downgrades CLI to the previous available version").hidden();
}

Update::Decision Update::decide(const SemanticVersion& current, const std::optional<SemanticVersion>& target,
                                bool downgrade) {
    if (!target) return Decision::UP_TO_DATE;
    if (downgrade && current > *target) return Decision::DOWNGRADE;
    if (current >= *target) return Decision::UP_TO_DATE;
    return Decision::UPDATE;
}

std::string Update::executeVerbose(ExecutionContext& context) {
    if (services_.updateDisabled()) return DISABLED_TEXT;
    fs::path program;
    try {
        program = fs::absolute(services_.programFile());
    } catch (const std::exception&) {
        throw std::runtime_error("Cannot retrieve path to the QEV CLI JAR");
    }
    requireWritableOnWindows(program.parent_path(), services_.osName(), context.console(),
                             "Version update command has failed");
    const auto client =
        apiclient::restClient<apiclient::ArtifactClientFactory, artifact::api::ArtifactsDownloadApi>(context);
    const SemanticVersion current = SemanticVersion::parse(services_.versionNumber());
    const std::string upToDate = "The version " + current.toString() + " is up-to-date";
    VersionHelper helper;
    const auto target = helper.findRelease(context, downgrade_);
    switch (decide(current, target ? std::optional(target->version) : std::nullopt, downgrade_)) {
        case Decision::UP_TO_DATE:
            return upToDate;
        case Decision::DOWNGRADE:
            updateCLITool(context, client, helper, *target, program);
            return "QEV CLI was successfully downgraded to " + target->version.toString();
        case Decision::UPDATE:
            updateCLITool(context, client, helper, *target, program);
            return "QEV CLI was successfully updated to " + target->version.toString();
    }
    return upToDate;
}

void Update::updateCLITool(ExecutionContext& context, const apiclient::RestClient& client, VersionHelper& helper,
                           const VersionHelper::Release& target, const fs::path& program) {
    const std::string version = target.version.toString();
    if (!target.sha256) {
        throw std::runtime_error("Version update has failed. The release metadata publishes no SHA-256 digest of " +
                                 version);
    }
    const std::string zri = VersionHelper::artifactZri(helper.fixZriPartitionForArtifactService(context),
                                                       VersionHelper::GROUP_ID, VersionHelper::ARTIFACT_ID, version);
    const fs::path archive = downloadToFolder(client, zri, "cli-" + version + ".zip");
    struct RemovedAtEnd {
        fs::path folder;
        ~RemovedAtEnd() {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } download{archive.parent_path()};
    if (VersionHelper::sha256Of(archive) != *target.sha256) {
        throw std::runtime_error("Version update has failed. The downloaded file cli-" + version +
                                 ".zip does not match the SHA-256 digest of the release metadata");
    }
    cleanupResource(installArchive(archive, program), services_.osName());
}

fs::path Update::downloadToFolder(const apiclient::RestClient& client, const std::string& zri,
                                  const std::string& fileName) {
    fs::path folder;
    try {
        folder = base::fs::createPrivateTempFolder("qev_cli_");
    } catch (const std::exception&) {
        failWithCause("Cannot create QEV CLI temp folder");
    }
    const fs::path target = folder / base::fs::pathFromUtf8(fileName);
    try {
        VersionHelper::checkContentLength(
            artifact::api::ArtifactsDownloadApi::getArtifactFile.download(client, target, zri, fileName));
    } catch (const apiclient::CliServiceException&) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        throw;
    } catch (const std::exception&) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        failWithCause(kDownloadFailed);
    }
    return target;
}

fs::path Update::installArchive(const fs::path& archive, const fs::path& program) {
    const fs::path folder = program.parent_path();
    const fs::path staging = folder / base::fs::pathFromUtf8(".qev-update-" + uniqueSuffix());
    auto dropStaging = [&] {
        std::error_code ignored;
        fs::remove_all(staging, ignored);
    };
    try {
        fs::create_directory(staging);
    } catch (const std::exception&) {
        failWithCause(kCopyFailed);
    }
    try {
        base::zip::extractAll(archive, staging);
    } catch (const base::zip::ZipEntryException&) {
        dropStaging();
        failWithCause(kCopyFailed);
    } catch (const std::exception&) {
        dropStaging();
        failWithCause(kExtractFailed);
    }

    std::vector<Move> moves;
    std::vector<fs::path> replaced;
    const fs::path aside =
        folder / base::fs::pathFromUtf8(base::fs::utf8FromPath(program.filename()) + ".qev-old-" + uniqueSuffix());
    try {
        keepAside(program, aside, moves);
        std::vector<fs::path> staged;
        for (const auto& entry : fs::directory_iterator(staging)) staged.push_back(entry.path().filename());
        std::sort(staged.begin(), staged.end());
        for (const auto& name : staged) {
            const fs::path destination = folder / name;
            if (destination != program && fs::exists(fs::symlink_status(destination))) {
                const fs::path old =
                    folder / base::fs::pathFromUtf8(base::fs::utf8FromPath(name) + ".qev-old-" + uniqueSuffix());
                keepAside(destination, old, moves);
                replaced.push_back(old);
            }
            // Over an existing file this replaces it in one step.
            fs::rename(staging / name, destination);
            moves.push_back({staging / name, destination, false});
        }
        // A program of another name in the archive: the running one's name goes (its file stays aside).
        if (std::find(staged.begin(), staged.end(), program.filename()) == staged.end() && fs::exists(program)) {
            fs::remove(program);
        }
    } catch (const std::exception&) {
        undo(moves);
        dropStaging();
        failWithCause(kCopyFailed);
    }
    dropStaging();
    for (const auto& old : replaced) {
        std::error_code ignored;
        fs::remove_all(old, ignored);
    }
    return aside;
}

Update::CleanupCommand Update::getCleanupCommand(const fs::path& file, const std::string& osName, bool admin) {
    if (!isWindowsName(osName))
        return {{"/bin/sh", "-c", "sleep 5 && rm -f -- \"$1\"", "sh", base::fs::utf8FromPath(file)}, {}};
    if (admin) {
        // A single-quoted PowerShell string is literal: only the quote itself is doubled.
        std::u16string removal = u"Start-Sleep -Seconds 5; Remove-Item -LiteralPath '";
        for (const char16_t unit : file.u16string())
            removal += unit == u'\'' ? std::u16string(u"''") : std::u16string(1, unit);
        removal += u"' -Force";
        return {base::sys::cmdArguments("powershell.exe -NoProfile -NonInteractive -Command \"Start-Process "
                                        "powershell.exe -Verb runAs -WindowStyle Hidden -ArgumentList '-NoProfile "
                                        "-NonInteractive -EncodedCommand " +
                                        encodedPowerShellCommand(removal) + "'\""),
                {}};
    }
    return {base::sys::cmdArguments(std::string("ping -n 6 127.0.0.1 >nul && del \"%") + CLEANUP_FILE_VARIABLE + "%\""),
            {{CLEANUP_FILE_VARIABLE, base::fs::utf8FromPath(file)}}};
}

bool Update::isAdmin() {
    const auto windir = base::sys::environmentPath("windir");
    return windir && base::fs::canWriteInFolder(*windir);
}

void Update::cleanupResource(const fs::path& file, const std::string& osName) {
    try {
        const bool admin = isWindowsName(osName) && isAdmin();
        const CleanupCommand command = getCleanupCommand(file, osName, admin);
        services_.launch(command.argv, command.environment);
    } catch (const std::exception&) {
        failWithCause("Cleanup after update failed");
    }
}

}  // namespace ostrel::platform::cli::commands::version
