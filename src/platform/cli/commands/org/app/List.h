#pragma once

#include <string>

#include "platform/cli/CommandGroup.h"
#include "platform/cli/CsvCommand.h"

namespace ostrel::platform::cli::commands::org::app {

// One app as listed; `managers` is the text of who may manage it (with --manager).
struct AppListOutput {
    std::string id;
    std::string zri;
    std::string realm;
    std::string name;
    std::string description;
    std::string status;
    std::string managers;
};

// "org app".
class AppCommandGroup final : public CommandGroup {
public:
    std::string getDescription() const override { return "Lists apps"; }
    CommandMap createChildCommands() override;
};

// "org app list [--manager --csv]": every app of the realm, with --manager the managers of each, looked up on a pool
// of workers while the listing is paged in and joined in the listing's order.
class List final : public CsvCommand<AppListOutput> {
public:
    List() : CsvCommand({.scope = ScopeFeature::NULL_SCOPE, .csv = true}) {}
    std::string getDescription() const override { return "Lists all apps of the organization"; }
    void prepare(ExecutionContext& context) override;
    const Columns<AppListOutput>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<AppListOutput>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    bool manager_ = false;
    bool csv_ = false;
};

}  // namespace ostrel::platform::cli::commands::org::app
