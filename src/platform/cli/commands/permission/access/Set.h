#pragma once

#include <string>

#include "platform/cli/commands/permission/access/FilterOfEntity.h"

namespace ostrel::platform::cli::commands::permission::access {

// "permission access set <entity ZRI> <filter ZRI>": attaches an access filter to a realm.
class Set final : public FilterOfEntity {
public:
    static constexpr std::size_t FILTER_ZRI_INDEX = 1;

    std::string getDescription() const override { return "Sets the access filter attached to the realm"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;

protected:
    void declareOptions(CommandOptions& options) override;
};

}  // namespace ostrel::platform::cli::commands::permission::access
