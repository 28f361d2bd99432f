#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/cli/JsonCommand.h"

namespace ostrel::platform::cli::commands::permission {

// "permission list [ZRI filter]": the permissions of the signed-in app, one row per resource with its allowed and
// denied actions; the filter keeps the permissions whose resource contains it. The JSON result is the service's answer
// passed through unchanged but for its null members, so the listing keeps the JSON object form.
class PermissionList final : public JsonCommand {
public:
    static constexpr int DEFAULT_ROW_SIZE = 40;
    static constexpr int PAD = 5;
    static constexpr const char* ALLOW_EFFECT = "allow";
    static constexpr const char* DENY_EFFECT = "deny";
    static constexpr const char* RESOURCE_KEY = "resource";

    // The permissions grouped by resource, resources in the order of their first permission.
    struct Grouping {
        std::vector<std::string> resources;
        std::map<std::string, std::vector<std::string>> allowed;
        std::map<std::string, std::vector<std::string>> denied;
    };

    PermissionList() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Displays list of permissions (granted to the current app)"; }
    std::string getExtendedHelp() const override;
    boost::json::object executeJson(ExecutionContext& context) override;
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

    // A permission with a resource but without "effect" or "action" fails (std::runtime_error).
    static Grouping prepareForFormat(const boost::json::object& result);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string zriFilter_;
};

}  // namespace ostrel::platform::cli::commands::permission
