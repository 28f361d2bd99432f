#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/Command.h"
#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/Unscoped.h"

namespace ostrel::platform::cli::commands::project::resource {

// "project resource link <project ZRI> <resource ZRI> [--actions ...] [--external-id id]": a reference of the project
// to the resource; schemas through the schema service, every other resource through the project-management service.
class Link final : public JsonCommand {
public:
    Link() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Links a resource to a project"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The resource as typed.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::vector<std::string> listOfAllowedActions_;
    std::optional<std::string> externalId_;
};

// "project resource unlink <project ZRI> <resource ZRI> [--external-id id]": removes the project's reference.
class Unlink final : public Unscoped<TextCommand> {
public:
    std::string getDescription() const override { return "Unlinks a resource from a project"; }
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> externalId_;
};

}  // namespace ostrel::platform::cli::commands::project::resource
