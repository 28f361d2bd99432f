#pragma once

#include <string>

#include "platform/cli/commands/permission/access/FilterOfEntity.h"

namespace ostrel::platform::cli::commands::permission::access {

// "permission access show <entity ZRI>": the access filter attached to a realm or a role.
class Show final : public FilterOfEntity {
public:
    std::string getDescription() const override { return "Shows the access filter attached to the realm or role"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;

protected:
    void declareOptions(CommandOptions& options) override;
};

}  // namespace ostrel::platform::cli::commands::permission::access
