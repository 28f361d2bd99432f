#include "platform/cli/commands/identity/provider/template/List.h"

#include <vector>

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/identity/provider/ProviderSupport.h"

namespace ostrel::platform::cli::commands::identity::provider::templates {

using aaa::authentication::api::SamlIdentityProviderTemplatesApi;

namespace {
constexpr const char* TEMPLATES = "samlIdentityProviderTemplates";
}  // namespace

void List::declareOptions(CommandOptions& options) {
    options.valueSeparator("=");
    options.option("--limit", limit_)
        .description(
            "Specifies the maximum number of identity provider templates returned, the default value is 100");
}

boost::json::object List::executeJson(ExecutionContext& context) {
    const auto client =
        apiclient::restClient<apiclient::AuthenticationClientFactory, SamlIdentityProviderTemplatesApi>(context);
    const auto query = SamlIdentityProviderTemplatesApi::ListOfIdpTemplatesQueryParams().limit(limit_);
    const auto page = SamlIdentityProviderTemplatesApi::listOfIdpTemplates.withQuery(client, newCallIds(), query);
    boost::json::array templates;
    if (page && page->items) {
        for (const auto& entry : *page->items) templates.push_back(toJSON(entry));
    }
    return {{TEMPLATES, std::move(templates)}};
}

std::string List::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    using H = ConsoleFormatHelper;
    const auto& templates = result.at(TEMPLATES).as_array();
    const int width = H::getFieldLength(templates, "id", 10);
    std::string out = format.bold(H::padRight("ID", width)) + format.bold("name");
    for (const auto& entry : templates) {
        const auto& object = entry.as_object();
        out += base::LINE_SEPARATOR + H::padRight(H::optString(object, "id"), width) + H::optString(object, "name");
    }
    return out;
}

std::string List::formatJsonAsQuiet(const boost::json::object& result) {
    std::vector<std::string> ids;
    for (const auto& entry : result.at(TEMPLATES).as_array()) {
        ids.push_back(ConsoleFormatHelper::optString(entry.as_object(), "id"));
    }
    return ::base::text::join(ids, ::base::LINE_SEPARATOR);
}

}  // namespace ostrel::platform::cli::commands::identity::provider::templates
