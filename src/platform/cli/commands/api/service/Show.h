#pragma once

#include <optional>
#include <string>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli::commands::api::service {

// "api service show --service-id ID | --service-id-alias ALIAS": one service of the project-management service's
// catalogue. The identifier wins when both are given.
class Show final : public JsonCommand {
public:
    Show() : JsonCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Shows service information"; }
    boost::json::object executeJson(ExecutionContext& context) override;
    // "Details of the <id> service:", then the labelled values (labels 25 wide) and the table of allowed actions.
    std::string formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) override;
    // Nothing.
    std::string formatJsonAsQuiet(const boost::json::object& result) override;

    // Each lookup makes its own client factory and client.
    boost::json::object getServiceInfoByServiceId(ExecutionContext& context, const std::string& serviceId) const;
    boost::json::object getServiceInfoByServiceIdAlias(ExecutionContext& context, const std::string& alias) const;

    // The text cut at each line end (empty pieces at the end dropped), each piece after n blanks and followed by a
    // line end; a text without line end is one piece.
    static std::string indentString(const std::string& text, int blanks);

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::optional<std::string> serviceId_;
    std::optional<std::string> serviceIdAlias_;
};

}  // namespace ostrel::platform::cli::commands::api::service
