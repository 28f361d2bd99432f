/*
 * Declares the by-id query interface and its HTTP implementation. Callers work with QueryService;
 * in DefaultQueryService each override wraps its arguments in an endpoint object and hands it to
 * the private page(), the one place where a request is sent and its answer read. Results arrive
 * through futures, so a failed status shows up there and not as a return value.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/runtime/Future.h"
#include "platform/data/client/context/ClientExecutionContext.h"
#include "platform/data/client/http/RequestResponseHandler.h"
#include "platform/data/client/model/ByteRange.h"
#include "platform/data/client/model/LayerType.h"
#include "platform/data/client/model/Partition.h"
#include "platform/data/client/utils/ClientFutures.h"
#include "zri/ZRI.h"

namespace ostrel::platform::data::client::service::query {

// The query API v1: which of the given partitions exist at a version, or changed between versions or since a time.
class QueryService {
public:
    // Virtual so that an implementation can be destroyed through a pointer to this interface.
    virtual ~QueryService() = default;
    // An empty partitions list is not rejected by the implementation here: the request goes out
    // without a partition parameter.
    virtual Future<std::vector<model::Partition>> getPartitionsById(
        const zri::ZRI& zri, std::int64_t version, const std::string& layer, const std::vector<std::string>& partitions,
        model::VersionedLayerContext context, const std::set<model::AdditionalField>& additionalFields,
        const HandlerSettings& settings) = 0;
    // Both versions are passed on as given, with no check of their order or sign. The call returns
    // partition records, not the data behind them.
    virtual Future<std::vector<model::Partition>> getChangesById(
        const zri::ZRI& zri, std::int64_t startVersion, std::int64_t endVersion, const std::string& layer,
        const std::vector<std::string>& partitions, model::VersionedLayerContext context,
        const std::set<model::AdditionalField>& additionalFields, const HandlerSettings& settings) = 0;
    // Differs from getChangesById in its lower bound, a time in place of two versions, and in
    // having no context argument. The value is sent as the plain decimal number, so the caller
    // must already hold it in the unit the service expects.
    virtual Future<std::vector<model::Partition>> getVolatileChangesById(
        const zri::ZRI& zri, std::int64_t sinceTime, const std::string& layer,
        const std::vector<std::string>& partitions, const std::set<model::AdditionalField>& additionalFields,
        const HandlerSettings& settings) = 0;
};

// One request per call, every id of the call in it; the whole page is read and parsed; a "next" link is ignored.
class DefaultQueryService final : public QueryService {
public:
    // Shares ownership of the handler, so one handler can serve several services.
    DefaultQueryService(std::shared_ptr<HttpHandler> httpHandler, ClientExecutionContext clientExecutionContext);

    Future<std::vector<model::Partition>> getPartitionsById(const zri::ZRI& zri, std::int64_t version,
                                                            const std::string& layer,
                                                            const std::vector<std::string>& partitions,
                                                            model::VersionedLayerContext context,
                                                            const std::set<model::AdditionalField>& additionalFields,
                                                            const HandlerSettings& settings) override;
    // Uses the same "/changes" path as getVolatileChangesById; the query parameters tell the two
    // requests apart.
    Future<std::vector<model::Partition>> getChangesById(const zri::ZRI& zri, std::int64_t startVersion,
                                                         std::int64_t endVersion, const std::string& layer,
                                                         const std::vector<std::string>& partitions,
                                                         model::VersionedLayerContext context,
                                                         const std::set<model::AdditionalField>& additionalFields,
                                                         const HandlerSettings& settings) override;
    Future<std::vector<model::Partition>> getVolatileChangesById(
        const zri::ZRI& zri, std::int64_t sinceTime, const std::string& layer,
        const std::vector<std::string>& partitions, const std::set<model::AdditionalField>& additionalFields,
        const HandlerSettings& settings) override;

private:
    // The message is the start of the failure text, to which the status is appended. It is used
    // only when the status is not 200.
    Future<std::vector<model::Partition>> page(const zri::ZRI& zri, std::shared_ptr<const Endpoint> endpoint,
                                               const HandlerSettings& settings, std::string message);

    // Set once at construction and not replaced afterwards by the methods here.
    std::shared_ptr<HttpHandler> httpHandler_;
    // Supplies the executor for the status check and for parsing, so that executor has to stay
    // alive until pending futures finish.
    ClientExecutionContext clientExecutionContext_;
};

}  // namespace ostrel::platform::data::client::service::query
