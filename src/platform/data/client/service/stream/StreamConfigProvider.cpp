#include "platform/data/client/service/stream/StreamConfigProvider.h"

#include <utility>

#include "platform/data/client/service/stream/DefaultStreamConfigProvider.h"
#include "platform/data/client/service/stream/EmbeddedStreamConfigProvider.h"

namespace ostrel::platform::data::client::service::stream {

std::shared_ptr<StreamConfigProvider> streamConfigProvider(const base::config::Config& dataClientConfiguration,
                                                           std::shared_ptr<HttpHandler> streamRequestResponseHandler,
                                                           ClientExecutionContext clientExecutionContext,
                                                           base::log::Logger log) {
    const std::string key = "stream.service.implementation";
    if (dataClientConfiguration.hasPath(key) && dataClientConfiguration.getString(key) == "embedded") {
        return std::make_shared<EmbeddedStreamConfigProvider>(dataClientConfiguration, clientExecutionContext,
                                                              std::move(log));
    }
    return std::make_shared<DefaultStreamConfigProvider>(std::move(streamRequestResponseHandler),
                                                         clientExecutionContext, std::move(log));
}

}  // namespace ostrel::platform::data::client::service::stream
