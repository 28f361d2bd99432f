/*
 * Builds a schema project by running the wrapper's clean install in the chosen folder. It also
 * supplies the --input option and its conversion to a project folder as static functions, which
 * the upload command reuses.
 */
#include "platform/cli/commands/schema/Package.h"

#include <filesystem>

#include "base/fs/Utf8Path.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/commands/schema/MvnwRun.h"
#include "platform/cli/util/mvnw/MVNWCommand.h"
#include "platform/cli/validators/PathToDirectoryValidator.h"

namespace ostrel::platform::cli::commands::schema {

namespace fs = std::filesystem;

void Package::declareInput(CommandOptions& options, std::optional<std::string>& input) {
    options.option("--input", input)
        .description(
            "The directory of the generated schema. If this parameter is not used, the default directory is set as "
            "the current directory")
        .validateWith<PathToDirectoryValidator>();
}

void Package::declareOptions(CommandOptions& options) {
    CommonMVNWParams::declareOptions(options);
    declareInput(options, input_);
}

// A relative input is resolved against the current folder and then normalised as text only:
// "a/../b" under /work gives /work/b, without following symbolic links.
fs::path Package::projectFolder(const std::optional<std::string>& input) {
    return input ? fs::absolute(base::fs::pathFromUtf8(*input)).lexically_normal() : fs::current_path();
}

std::string Package::executeVerbose(ExecutionContext& context) {
    mvnw::MVNWCleanInstall install(projectFolder(input_), mvnOptions(), resolveOutputType(context));
    // Throws on failure, so the success message below is reached only with exit status 0.
    runMvnwOrFail(context, install, "Schema packaging failed");
    return "Schema has been packaged successfully";
}

}  // namespace ostrel::platform::cli::commands::schema
