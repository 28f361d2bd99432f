#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/Unscoped.h"

namespace ostrel::platform::cli::commands::project::access {

// "project access show <project ZRI> (--user U | --app A | --group G | --project)": the project policies attached to
// one identity in the project, or to the project itself; at most 100 of them.
class Show final : public Unscoped<JsonCommand> {
public:
    static constexpr std::size_t LIMIT = 100;

    std::string getDescription() const override { return "Shows the access details of an identity in a project"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // The policies' resource names, one a line.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> userId_;
    std::optional<std::string> appId_;
    std::optional<std::string> groupId_;
    bool project_ = false;
};

}  // namespace ostrel::platform::cli::commands::project::access
