#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/commands/pipeline/version/VersionParameters.h"
#include "platform/cli/pipeline/model/ConfigurationRecords.h"

namespace ostrel::platform::cli::commands::pipeline::version::log {

// "pipeline version log level set <pipeline ID> <pipeline version ID>": changes the root level (keeping the named
// loggers) or replaces the whole logging configuration with the levels of a property file.
class SetLevel final : public VersionJsonCommand {
public:
    static constexpr const char* SUPPORTED_LEVELS = "<debug|info|warn|error>";
    static constexpr const char* PROPERTY_DOES_NOT_EXIST = "Given property file does not contain any log4j.* property";

    std::string getDescription() const override { return "Sets the pipeline version logging configuration"; }
    std::string getExtendedHelp() const override;

    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

    // The level named by the text before its first comma, in any letter case; a parameter failure otherwise.
    template <class Level>
    static Level extractLevel(const std::string& text);
    // The root and named loggers of a property file of logger levels.
    static cli::pipeline::model::Loggers parseLog4jProperties(const std::filesystem::path& file);
    static cli::pipeline::model::Loggers parseLog4jText(std::string_view text);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> root_;
    std::optional<std::string> properties_;
};

}  // namespace ostrel::platform::cli::commands::pipeline::version::log
