#pragma once

#include <memory>

#include "base/log/Log.h"
#include "platform/data/client/service/stream/StreamConfigProvider.h"

namespace ostrel::platform::data::client::service::stream {

// The provider over the stream request handler. Nothing in this system asks it for settings; both operations fail
// with UnsupportedOperationException.
class DefaultStreamConfigProvider final : public NoKafkaStreamConfigProvider {
public:
    DefaultStreamConfigProvider(std::shared_ptr<HttpHandler> requestResponseHandler,
                                ClientExecutionContext clientExecutionContext, base::log::Logger log = nullptr);

    const std::shared_ptr<HttpHandler>& requestResponseHandler() const { return requestResponseHandler_; }
    const ClientExecutionContext& clientExecutionContext() const { return clientExecutionContext_; }

private:
    std::shared_ptr<HttpHandler> requestResponseHandler_;
    ClientExecutionContext clientExecutionContext_;
    base::log::Logger log_;
};

}  // namespace ostrel::platform::data::client::service::stream
