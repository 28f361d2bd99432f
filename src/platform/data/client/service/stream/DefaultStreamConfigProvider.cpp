/*
 * Stores what the provider is built from; the constructor sends no request and looks up no
 * settings.
 */
#include "platform/data/client/service/stream/DefaultStreamConfigProvider.h"

namespace ostrel::platform::data::client::service::stream {

// A null logger, the default argument, is replaced by one named after the class, so log_ takes the
// caller's logger only when one is given.
DefaultStreamConfigProvider::DefaultStreamConfigProvider(std::shared_ptr<HttpHandler> requestResponseHandler,
                                                         ClientExecutionContext clientExecutionContext,
                                                         base::log::Logger log)
    : requestResponseHandler_(std::move(requestResponseHandler)),
      clientExecutionContext_(clientExecutionContext),
      log_(log ? std::move(log) : base::log::getLogger("DefaultStreamConfigProvider")) {}

}  // namespace ostrel::platform::data::client::service::stream
