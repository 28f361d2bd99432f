#include "platform/cli/commands/version/Show.h"

#include "base/LineSeparator.h"
#include "platform/cli/ExecutionContext.h"

namespace ostrel::platform::cli::commands::version {

using artifact::VersionHelper;

std::string Show::executeVerbose(ExecutionContext& context) {
    if (outputFormatIn(context) == OutputFormat::QUIET) return services_.version();
    std::string text = "Version: " + services_.version();
    if (!services_.updateDisabled()) {
        try {
            if (const auto latest = VersionHelper().findLatestVersion(context, false)) {
                appendLatestVersionIfNeeded(text, *latest);
            }
        } catch (const std::exception&) {
            // No release information (no network, bad metadata): the version alone.
        }
    }
    return text;
}

void Show::appendLatestVersionIfNeeded(std::string& text, const SemanticVersion& latest) const {
    if (SemanticVersion::parse(services_.versionNumber()) < latest) {
        text += base::LINE_SEPARATOR;
        text += "Latest available version: " + latest.toString();
        text += base::LINE_SEPARATOR;
        text += "To update to the latest version use 'qev version update' command";
    }
}

}  // namespace ostrel::platform::cli::commands::version
