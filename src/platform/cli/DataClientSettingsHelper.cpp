#include "platform/cli/DataClientSettingsHelper.h"

#include "platform/cli/ActorSystem.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/data/client/auth/RequestSignerSettings.h"

namespace ostrel::platform::cli {

data::client::facade::DataClientExt& DataClientSettingsHelper::getDataClient(ExecutionContext& context) {
    return data::client::facade::DataClientExt::get(context.supplyActorSystem()->runtime());
}

data::client::Settings DataClientSettingsHelper::getSettings(ExecutionContext& context,
                                                             data::client::facade::DataClientExt& client) {
    data::client::Settings settings = client.defaultSettings();
    settings.requestSignerSettings = data::client::OstrelTokenRequestSignerSettings{context.getToken(true).tokenString};
    if (auto proxy = context.getProxySettings()) settings.proxySettings = *proxy;
    return settings;
}

std::shared_ptr<data::client::facade::AdminApi> DataClientSettingsHelper::adminApi(ExecutionContext& context) {
    auto& client = getDataClient(context);
    return client.adminApi(getSettings(context, client));
}

}  // namespace ostrel::platform::cli
