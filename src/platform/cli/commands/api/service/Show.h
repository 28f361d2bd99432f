#pragma once

#include <optional>
#include <string>

#include "platform/cli/JsonCommand.h"
#include "platform/cli/aaa/project/management/model/ServiceInformation.h"

namespace ostrel::platform::cli::commands::api::service {

// "api service show --service-id ID | --service-id-alias ALIAS": one service of the project-management service's
// catalogue. The identifier wins when both are given.
class Show final : public JsonRecordCommand<aaa::project::management::model::ServiceInformation> {
public:
    using ServiceInformation = aaa::project::management::model::ServiceInformation;

    Show() : JsonRecordCommand({.scope = ScopeFeature::NULL_SCOPE}) {}
    std::string getDescription() const override { return "Shows service information"; }
    ServiceInformation executeRecord(ExecutionContext& context) override;
    // The keys in the printed order (ServiceInformationProvider::toJSON).
    boost::json::object toJson(const ServiceInformation& service) const override;
    // "Details of the <id> service:", then the labelled values (labels 25 wide) and the table of allowed actions.
    std::string formatRecord(const ServiceInformation& service, const ConsoleFormatHelper& format) override;

    // Each lookup makes its own client factory and client.
    ServiceInformation getServiceInfoByServiceId(ExecutionContext& context, const std::string& serviceId) const;
    ServiceInformation getServiceInfoByServiceIdAlias(ExecutionContext& context, const std::string& alias) const;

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
