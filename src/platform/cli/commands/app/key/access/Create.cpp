#include "platform/cli/commands/app/key/access/Create.h"

#include <algorithm>
#include <map>

#include "base/LineSeparator.h"
#include "platform/cli/CommandOptions.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/MainParameters.h"
#include "platform/cli/commands/app/key/KeyListing.h"
#include "platform/cli/aaa/authentication/api/ApplicationAccessKeyManagementApi.h"
#include "platform/cli/credentials/Credentials.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::app::key::access {

using aaa::authentication::api::ApplicationAccessKeyManagementApi;

namespace model = aaa::authentication::model;

namespace {
std::string property(const char* key, const std::string& value) {
    return std::string(key) + " = " + value;
}
}  // namespace

void Create::declareOptions(CommandOptions& options) {
    declareRequiredParameter(options, params_, "app ZRI");
}

boost::json::object Create::executeJson(ExecutionContext& context) {
    userId_ = context.getCredentials().userId;
    const auto client =
        apiclient::restClient<apiclient::AuthenticationClientFactory, ApplicationAccessKeyManagementApi>(context);
    zri::ZRI::fromString(params_.at(0));
    const auto answer = ApplicationAccessKeyManagementApi::createAccessKey(client, params_.at(0), std::nullopt,
                                                                           std::nullopt)
                            .value_or(model::CreateAccessKeyResponse{});
    if (!userId_ && outputFormatIn(context) == OutputFormat::VERBOSE) {
        context.console().printWarning(SHARING_FAILURE_WARNING);
    }
    return toJSON(answer);
}

std::string Create::formatJson(const boost::json::object& result, const ConsoleFormatHelper&) {
    const std::string nl = base::LINE_SEPARATOR;
    return property("ostrel.user.id", userId_.value_or("null")) + nl +
           property("ostrel.client.id", KeyListing::required(result, "clientId")) + nl +
           property("ostrel.access.key.id", KeyListing::required(result, "accessKeyId")) + nl +
           property("ostrel.access.key.secret", KeyListing::required(result, "accessKeySecret")) + nl +
           property("ostrel.token.endpoint.url", KeyListing::required(result, "tokenEndpointUrl"));
}

std::string Create::formatJsonAsQuiet(const boost::json::object& result) {
    return property("ostrel.access.key.id", KeyListing::required(result, "accessKeyId")) + base::LINE_SEPARATOR +
           property("ostrel.access.key.secret", KeyListing::required(result, "accessKeySecret"));
}

List::Listing List::readListing(ExecutionContext& context) {
    std::vector<model::AccessKey> rows;
    zri::ZRI::fromString(params_.at(0));
    const auto client =
        apiclient::restClient<apiclient::AuthenticationClientFactory, ApplicationAccessKeyManagementApi>(context);
    const auto page = ApplicationAccessKeyManagementApi::getAccessKeys.withQuery(
        client, params_.at(0), std::optional<std::string>(), std::optional<std::string>(),
        std::map<std::string, std::string>{});
    int maxKeyLength = 0;
    if (page && page->items) {
        for (const auto& item : *page->items) {
            if (enabled_ && item.enabled != enabled_) continue;
            maxKeyLength = std::max(maxKeyLength, static_cast<int>(item.accessKeyZri.value_or("").size()));
            rows.push_back(item);
        }
    }
    using model::AccessKey;
    Columns<model::AccessKey> columns = Columns<AccessKey>("keys")
                   .column("key", "accessKeyZri",
                           [](const AccessKey& key) {
                               return KeyListing::requiredField(key.accessKeyZri.get(), "accessKeyZri");
                           })
                   .widthUnspaced(maxKeyLength + KeyListing::PAD)
                   .style(zriStyle())
                   .column("enabled", "enabled",
                           [](const AccessKey& key) {
                               return util::writer::BaseWriter::textOf(KeyListing::requiredField(key.enabled, "enabled"));
                           })
                   .widthUnspaced(10)
                   .column("created", "createdTime",
                           [](const AccessKey& key) {
                               return KeyListing::localTime(
                                   KeyListing::requiredField(key.createdTime.get(), "createdTime"), false);
                           })
                   .boldEachTitle()
                   .rowJson([](const AccessKey& key) -> boost::json::value { return JsonCommandBase::toJSON(key); });
    return {std::move(rows), std::move(columns)};
}

}  // namespace ostrel::platform::cli::commands::app::key::access
