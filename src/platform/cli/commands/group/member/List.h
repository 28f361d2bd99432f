#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/commands/group/member/MemberType.h"

namespace ostrel::platform::cli::commands::group::member {

// "group member list <group ID> [--type]": the members of the group on the first answer page; the service filters
// by type.
class List final : public JsonCommand {
public:
    List() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Lists available members in a group"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::vector<std::string> params_;
    std::optional<MemberType> type_;
};

}  // namespace ostrel::platform::cli::commands::group::member
