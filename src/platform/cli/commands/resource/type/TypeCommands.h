#pragma once

#include <string>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::resource::type {

// "resource type": the resource types of the services.
class TypeCommandGroup final : public TableGroup {
public:
    TypeCommandGroup();
};

// "resource type list": the resource types of all registered services (the first page of the listing). The JSON
// result is the service's page passed through unchanged, its page token beside the items, so the listing keeps the
// JSON object form.
class List final : public JsonCommand {
public:
    List() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Get resource types for all services"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The resource types, one a line.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;
};

}  // namespace ostrel::platform::cli::commands::resource::type
