#pragma once

#include <memory>
#include <string>
#include <utility>

#include "base/log/Log.h"
#include "base/runtime/Future.h"
#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::service::blobstore {

// What the blob services of one catalog hold: the catalog, the request settings, the HTTP handler and the execution
// context, and a logger named for the service; `execute` sends an endpoint's request for the catalog.
class CatalogBlobService {
protected:
    CatalogBlobService(zri::ZRI zri, HandlerSettings settings, std::shared_ptr<HttpHandler> httpHandler,
                       ClientExecutionContext clientExecutionContext, const std::string& loggerName)
        : zri_(std::move(zri)),
          settings_(std::move(settings)),
          httpHandler_(std::move(httpHandler)),
          clientExecutionContext_(clientExecutionContext),
          log_(base::log::getLogger(loggerName)) {}

    base::runtime::Future<HttpResponse> execute(std::shared_ptr<const Endpoint> endpoint) {
        return httpHandler_->executeRequest(RequestTemplate(zri_, std::move(endpoint)), settings_);
    }

    zri::ZRI zri_;
    HandlerSettings settings_;
    std::shared_ptr<HttpHandler> httpHandler_;
    ClientExecutionContext clientExecutionContext_;
    base::log::Logger log_;
};

}  // namespace ostrel::platform::data::client::service::blobstore
