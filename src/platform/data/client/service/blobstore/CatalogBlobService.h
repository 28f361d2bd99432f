#pragma once

#include <memory>
#include <string>
#include <utility>

#include "base/log/Log.h"
#include "base/runtime/Executor.h"
#include "base/runtime/Future.h"
#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/model/ByteRange.h"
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

    // A GET of `endpoint` for the bytes of `range`: the body is checked by rangedBody (`what` names the blob) and
    // resumes after a break; a 404 fails with NotFoundException. The answer is taken on `executor`.
    base::runtime::Future<ResponseEntity> rangedGet(std::shared_ptr<const Endpoint> endpoint,
                                                    const model::ByteRange& range, const std::string& what,
                                                    base::runtime::Executor& executor);

    // Sends a delete, discards its answer's body and logs "<what> <dataHandle> completed successfully".
    base::runtime::Future<base::runtime::Unit> deleted(std::shared_ptr<const Endpoint> endpoint, std::string what,
                                                       std::string dataHandle) {
        auto log = log_;
        return execute(std::move(endpoint))
            .map(
                [log, what, dataHandle](const HttpResponse& response) {
                    response.entity.body->discard();
                    log->debug("{} {} completed successfully", what, dataHandle);
                    return base::runtime::Unit{};
                },
                clientExecutionContext_.executionContext());
    }

    zri::ZRI zri_;
    HandlerSettings settings_;
    std::shared_ptr<HttpHandler> httpHandler_;
    ClientExecutionContext clientExecutionContext_;
    base::log::Logger log_;
};

}  // namespace ostrel::platform::data::client::service::blobstore
