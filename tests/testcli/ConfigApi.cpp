/*
 * Sends one GET to the config API and waits for its answer. getFromConfigApi takes the run's
 * token, puts it and the proxy into a copy of the data client's default settings, resolves them
 * and passes a ConfigEndpoint to a request handler. The caller then either reads the answer with
 * bodyOf or hands it to raiseNotFound. The calls block, so a command can use them as plain
 * functions.
 */
#include "ConfigApi.h"

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "base/runtime/Source.h"
#include "platform/cli/ActorSystem.h"
#include "platform/cli/config/Proxy.h"
#include "platform/cli/config/ProxyUtil.h"
#include "platform/data/client/http/Endpoint.h"
#include "platform/data/client/http/HttpUtils.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/model/RetryPolicyType.h"
#include "platform/data/client/settings/DataClientSettingsExt.h"

namespace qev::testcli {

namespace {

using namespace ostrel::platform::cli;
namespace dc = ostrel::platform::data::client;

// Bounds each wait by itself: a listing that gets a 404 waits once for the answer and once more in
// raiseNotFound, up to four minutes in all.
constexpr auto kAnswerTimeout = std::chrono::minutes(2);

// A GET of a path below the base URL of the config API.
class ConfigEndpoint final : public dc::RestEndpoint {
public:
    ConfigEndpoint(std::string path, std::set<int> acceptable)
        : path_(std::move(path)), acceptable_(std::move(acceptable)) {}
    const dc::ApiType& apiType() const override { return dc::ApiType::ConfigApiType; }
    std::string path() const override { return path_; }
    dc::QueryMap query() const override { return {}; }
    // Every refusal is final at once, so that no run waits for retries.
    std::set<int> retriableHttpStatusCodes() const override { return {}; }
    std::set<int> acceptableNonSuccessStatusCodes() const override { return acceptable_; }
    std::string toString() const override { return "Config(" + path_ + ")"; }

private:
    std::string path_;
    std::set<int> acceptable_;
};

// The run's proxy as the data client takes it, with the credentials its store holds for it.
std::optional<dc::ProxySettings> proxySettingsOf(const std::optional<config::Proxy>& proxy) {
    // A proxy without a host or a port counts as no proxy. This check must come first, as the next
    // line dereferences the optional.
    if (!proxy || proxy->host.empty() || !proxy->port) return std::nullopt;
    return config::ProxyUtil::toProxySettings(*proxy, config::ProxyUtil::getCredentialsProvider(*proxy));
}

}  // namespace

dc::HttpResponse getFromConfigApi(ExecutionContext& context, const std::string& path, const std::set<int>& acceptable) {
    Token token = context.getToken(true);
    auto& runtime = context.supplyActorSystem()->runtime();
    auto& dataClient = dc::DataClientSettingsExt::get(runtime);
    // A local settings object, so the signer and proxy set below belong to this request and leave
    // the client's defaults as they are.
    dc::Settings settings = dataClient.defaultSettings();
    settings.requestSignerSettings = dc::OstrelTokenRequestSignerSettings{token.tokenString};
    settings.proxySettings = proxySettingsOf(context.getProxy());
    auto resolved = dataClient.asInternalSettings(settings);
    const auto& configuration = dataClient.dataClientConfiguration();
    dc::RequestResponseHandler handler(configuration.getConfig("config"),
                                       dc::RetryPolicyType::fromConfig(configuration), std::nullopt, nullptr,
                                       dataClient.clientExecutionContext());
    dc::RequestTemplate request(std::make_shared<const ConfigEndpoint>(path, acceptable));
    // Waiting here keeps the local handler, request and resolved settings in place until the
    // answer arrives.
    return handler.executeRequest(request, dc::HandlerSettings::of(*resolved)).get(kAnswerTimeout);
}

std::string bodyOf(const dc::HttpResponse& response) {
    return base::runtime::toString(response.entity.body->readAll());
}

// Declared [[noreturn]], so control must not reach the closing brace: the throw after the wait
// keeps that promise even if get() comes back.
void raiseNotFound(ExecutionContext& context, const dc::HttpResponse& response, const std::string& message) {
    auto& executor = dc::DataClientSettingsExt::get(context.supplyActorSystem()->runtime())
                         .clientExecutionContext()
                         .ioExecutionContext();
    dc::HttpResponseOps::asNotFoundException(response, message, executor).get(kAnswerTimeout);
    throw dc::NotFoundException(message);  // the future above always fails
}

}  // namespace qev::testcli
