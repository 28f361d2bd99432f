#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::schema {

// "schema show <schema ZRI>": one schema version with its validation results, artifacts and documentation link.
class Show final : public JsonCommand {
public:
    static constexpr int LABEL_WIDTH = 25;

    Show() : JsonCommand({.scope = ScopeFeature::OPTION}) {}
    std::string getDescription() const override { return "Shows the details of a schema"; }

    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The schema's name.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    static void appendSchemaValidationResults(std::string& out, const std::string& type,
                                              const boost::json::array& results, const ConsoleFormatHelper& format);
    static void appendArtifacts(std::string& out, const boost::json::array& artifacts,
                                const boost::json::array* variants, const ConsoleFormatHelper& format);
    static void appendDocumentationIfPresent(std::string& out, const boost::json::array& variants);

    std::vector<std::string> params_;
};

}  // namespace ostrel::platform::cli::commands::schema
