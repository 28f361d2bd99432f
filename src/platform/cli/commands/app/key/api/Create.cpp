#include "platform/cli/commands/app/key/api/Create.h"

#include <algorithm>
#include <stdexcept>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/apiclient/RestClients.h"
#include "platform/cli/apiclient/ServiceClientFactories.h"
#include "platform/cli/commands/app/key/KeyListing.h"
#include "platform/cli/aaa/authentication/api/ApiKeyManagementApi.h"
#include "platform/cli/converters/DateTimeToMillisConverter.h"
#include "platform/cli/validators/RequiredFieldValidator.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli::commands::app::key::api {

using aaa::authentication::api::ApiKeyManagementApi;

namespace model = aaa::authentication::model;

namespace {

const char* const EXPIRES_AT =
    "The expiration date of a key. The timestamp must match the ISO-8601 format YYYY-MM-DDThh:mm:ss,but only YYYY is "
    "mandatory. ";

apiclient::RestClient client(ExecutionContext& context) {
    return apiclient::restClient<apiclient::AuthenticationClientFactory, ApiKeyManagementApi>(context);
}

std::vector<model::ApiKey> firstPage(const apiclient::RestClient& client, const std::string& app) {
    const auto page = ApiKeyManagementApi::getAPIKeys.withQuery(client, app, std::optional<std::string>(),
                                                                std::optional<std::string>(),
                                                                std::map<std::string, std::string>{});
    return page && page->items ? *page->items : std::vector<model::ApiKey>{};
}

void declareKeyParams(CommandOptions& options, std::vector<std::string>& params, const std::string& second) {
    options.valueSeparator("=");
    const std::string usage = "<app ZRI> <" + second + ">";
    options.mainParameter(params).arity(2).required().placeholder(usage.substr(1, usage.size() - 2)).description(usage);
}

}  // namespace

void Create::declareOptions(CommandOptions& options) {
    declareKeyParams(options, params_, "key name");
    options.option("--expires-at", expiresAt_, std::make_shared<DateTimeToMillisWithNoneConverter>())
        .description(std::string(EXPIRES_AT) + "If not specified, the key doesn't expire");
}

boost::json::object Create::executeJson(ExecutionContext& context) {
    const auto api = client(context);
    zri::ZRI::fromString(params_.at(0));
    model::APIKeyGenerateRequest request;
    request.name = params_.at(1);
    request.expiresAt = expiresAt_;
    request.enabled = true;
    const auto key = ApiKeyManagementApi::generateAPIKey(api, params_.at(0), request, std::nullopt, std::nullopt);
    return toJSON(key.value_or(model::ApiKey{}));
}

std::string Create::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    return "API key " + format.formatZri(KeyListing::required(result, "apiKey")) + " has been created";
}

std::string Create::formatJsonAsQuiet(const boost::json::object& result) {
    return KeyListing::required(result, "apiKey");
}

void Update::declareOptions(CommandOptions& options) {
    declareKeyParams(options, params_, "API key ZRI");
    options.option("--name", name_).validateWith<RequiredFieldValidator>().description(
        "The name of the application API key");
    options.option("--expires-at", expiresAt_, std::make_shared<DateTimeToMillisWithNoneConverter>())
        .description(std::string(EXPIRES_AT) + "If none is specified the key doesn't expire");
}

boost::json::object Update::executeJson(ExecutionContext& context) {
    const auto api = client(context);
    const std::string& app = params_.at(0);
    const std::string& keyText = params_.at(1);
    if (!name_ && !expiresAt_) {
        throw std::invalid_argument("You must specify at least one of the parameters --name or --expires-at");
    }
    zri::ZRI::fromString(app);
    zri::ZRI::fromString(keyText);
    const auto keys = firstPage(api, app);
    const auto found = std::find_if(keys.begin(), keys.end(), [&](const model::ApiKey& key) {
        return key.apiKey && *key.apiKey == keyText;
    });
    if (found == keys.end()) {
        throw std::runtime_error("API key " + context.console().format().formatZri(keyText) + " not found");
    }
    model::APIKeyUpdateRequest request;
    request.name = name_ ? name_ : found->name;
    request.expiresAt = expiresAt_ ? expiresAt_ : found->expiresAt;
    const auto key = ApiKeyManagementApi::updateAPIKey(api, app, keyText, request, std::nullopt, std::nullopt);
    return toJSON(key.value_or(model::ApiKey{}));
}

std::string Update::formatJson(const boost::json::object& result, const ConsoleFormatHelper& format) {
    return "API key " + format.formatZri(KeyListing::required(result, "apiKey")) + " has been updated";
}

std::string Update::formatJsonAsQuiet(const boost::json::object&) {
    return "";
}

List::Listing List::readListing(ExecutionContext& context) {
    std::vector<model::ApiKey> rows;
    zri::ZRI::fromString(params_.at(0));
    const auto api = client(context);
    int maxKeyLength = 0;
    for (const auto& key : firstPage(api, params_.at(0))) {
        if (enabled_ && key.enabled != enabled_) continue;
        maxKeyLength = std::max(maxKeyLength, static_cast<int>(key.apiKey.value_or("").size()));
        rows.push_back(key);
    }
    using model::ApiKey;
    Columns<model::ApiKey> columns =
        Columns<ApiKey>("keys")
            .column("key", "apiKey", [](const ApiKey& key) { return KeyListing::requiredField(key.apiKey, "apiKey"); })
            .widthUnspaced(maxKeyLength + KeyListing::PAD)
            .style(zriStyle())
            .column("ID", "apiKeyId",
                    [](const ApiKey& key) { return KeyListing::requiredField(key.apiKeyId, "apiKeyId"); })
            .widthUnspaced(maxKeyLength / 2 + KeyListing::PAD)
            .column("enabled", "enabled",
                    [](const ApiKey& key) {
                        return util::writer::BaseWriter::textOf(KeyListing::requiredField(key.enabled, "enabled"));
                    })
            .widthUnspaced(10)
            .column("expires", "expiresAt",
                    [](const ApiKey& key) {
                        const std::int64_t expiresAt = KeyListing::requiredField(key.expiresAt, "expiresAt");
                        return expiresAt == -1 ? std::string() : KeyListing::localTime(expiresAt, true);
                    })
            .boldEachTitle()
            .rowJson([](const ApiKey& key) -> boost::json::value { return JsonCommandBase::toJSON(key); });
    return {std::move(rows), std::move(columns)};
}

}  // namespace ostrel::platform::cli::commands::app::key::api
