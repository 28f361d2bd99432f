#pragma once

#include <boost/json.hpp>
#include <string>

#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli {
class ExecutionContext;
class IParameterValidator;
}  // namespace ostrel::platform::cli

namespace ostrel::platform::cli::commands::flow::pipeline::version {

// The resource-name checks of the version commands and the verbose text of a job.
class PipelineVersionHelper {
public:
    // Fails with the parser's error when the text is no resource name (checked by `validator`, else a ZriValidator).
    static void validateZri(const IParameterValidator* validator, const std::string& text);
    // The canonical text of the parsed resource name.
    static std::string getValidatedZri(const std::string& text);

    // The version id as the service takes it: the decimal integer written back ("007" gives "7"); other text fails.
    static std::string versionIdOf(const std::string& text);
    // When the run's default output format is verbose: the deprecation notice of the runtime environment of the
    // latest version of the version's template.
    static void printDeprecationOfTemplate(ExecutionContext& context, const std::string& pipelineZri,
                                           const std::string& versionId);

    // The "Input catalogs:" and "Output catalog:" blocks of a job's configuration or an operation's options, the
    // labels padded to `width`; `jobLayout` puts two line ends before the first heading and trims the end.
    static std::string catalogsText(const boost::json::object& holder, int width, bool jobLayout,
                                    const ConsoleFormatHelper& format);
    // The one line "<key padded to width><value>" and a line end, nothing for an empty value.
    static std::string propertyLine(std::string_view key, const boost::json::value* value, int width,
                                    const ConsoleFormatHelper& format);

    struct Job {
        static constexpr int LABEL_WIDTH = 40;
        // "Details of the <id> job:", then one bold label padded to 40 and its value per line; the schedule line
        // only when the job has an execution mode.
        static std::string format(const boost::json::object& job, const ConsoleFormatHelper& helper);
        // none, data-change, time or the execution mode itself.
        static std::string getExecutionMode(const boost::json::object& job);
    };
};

}  // namespace ostrel::platform::cli::commands::flow::pipeline::version
