#pragma once

#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/TableGroup.h"
#include "platform/cli/commands/Unscoped.h"

namespace ostrel::platform::cli::commands::app::scope {

// "app scope": the default scope (a project) of an app.
class ScopeCommandGroup final : public TableGroup {
public:
    ScopeCommandGroup();
};

// "app scope show <app ZRI>".
class Show final : public Unscoped<JsonCommand> {
public:
    static constexpr int LABEL_WIDTH = 25;

    std::string getDescription() const override {
        return "Shows the default scope for the application identified by the provided ZRI";
    }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The scope.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;
};

// "app scope set <app ZRI> <project ZRI>": the default scope and both switches, always all three.
class Set final : public JsonCommand {
public:
    Set() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Sets the default scope for an application"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // Nothing.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::string appZri_;
    bool isRestricted_ = true;
    bool alwaysProjectScope_ = false;
};

// "app scope remove <app ZRI>".
class Remove final : public Unscoped<TextCommand> {
public:
    std::string getDescription() const override {
        return "Removes the default scope for the application identified by the provided ZRI";
    }
    std::string executeVerbose(ExecutionContext& context) override;

protected:
    void declareOptions(CommandOptions& options) override;
};

}  // namespace ostrel::platform::cli::commands::app::scope
