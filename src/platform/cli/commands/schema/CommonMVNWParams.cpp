/*
 * Declares the Maven options shared by the schema project commands and turns the chosen output
 * settings into the output mode of the Maven run.
 */
#include "platform/cli/commands/schema/CommonMVNWParams.h"

#include "platform/cli/CommandOptions.h"

namespace ostrel::platform::cli::commands::schema {

void CommonMVNWParams::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.option("--mvn-options", mvnOptions_)
        .description(
            "The parameter accepts Maven options provided as a string. No Maven options are provided by default");
    options.flag("--mvn-output", showMvnOutput_)
        .description(
            "The parameter shows whether redirect the output from Maven to the console. `false` is set by default");
}

MvnwOutputType CommonMVNWParams::resolveOutputType(const ExecutionContext& context) const {
    // Quiet is tested first and so wins over --mvn-output: with both given, Maven's output is
    // still omitted, which keeps quiet output free of build text.
    if (outputFormatIn(context) == OutputFormat::QUIET) return MvnwOutputType::OMIT_ALL;
    return showMvnOutput_ ? MvnwOutputType::INHERIT_MVN_OUTPUT : MvnwOutputType::DEFAULT;
}

}  // namespace ostrel::platform::cli::commands::schema
