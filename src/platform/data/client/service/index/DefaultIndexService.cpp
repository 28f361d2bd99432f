/*
 * Writes, queries and deletes the index entries of a catalog layer over HTTP. A write runs as an
 * IndexWrite: one task on the I/O context pulls rows from the source, groups them into batches and
 * sends them through executeIndexRequest, whose completions report back under a mutex until the
 * write's promise is settled. A batch that meets a conflict is first removed and then sent again,
 * a limited number of times. The other operations are single requests whose answers are judged by
 * status and then parsed. The callbacks of a write use the service object itself, so it has to
 * stay alive until they have run.
 */
#include "platform/data/client/service/index/DefaultIndexService.h"

#include <boost/describe.hpp>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "platform/data/client/http/HttpUtils.h"
#include "platform/data/client/json/DataClientJsonFormats.h"
#include "platform/data/client/json/JsonMarshalling.h"
#include "platform/data/client/service/index/IndexEndpoints.h"

namespace ostrel::platform::data::client::service::index {

namespace {

// The status answer as it travels; the model record checks the state when it is built.
struct RawDeleteIndexesStatus {
    std::string deleteId;
    std::string state;
    std::string message;
    std::int32_t count = 0;
};
BOOST_DESCRIBE_STRUCT(RawDeleteIndexesStatus, (), (deleteId, state, message, count))

std::string joined(const std::set<std::string>& names) {
    // The set is sorted, so the text does not depend on the order of insertion: b and a give "a,
    // b". An empty set gives an empty text.
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

bool isStandardSuccess(int status) {
    // Narrower than the 200 to 299 test used for writes and queries: 204 and 226 pass, 209 and 250
    // do not.
    return (status >= 200 && status <= 208) || status == 226;
}

// One write: pulls rows, closes batches by size or window, keeps at most MaxBatchesInFlight batches in progress, and
// completes once the input has ended and every batch has completed, or at the first failure.
class IndexWrite final : public std::enable_shared_from_this<IndexWrite> {
public:
    // The object has to be owned by a std::shared_ptr before run is called, because launch uses
    // shared_from_this. The service and the clock are held by reference and must outlive the
    // write.
    IndexWrite(DefaultIndexService& service, zri::ZRI zri, std::string layerId, HandlerSettings settings,
               std::set<std::string> fieldNames, std::shared_ptr<IndexingPartitionSource> source,
               base::runtime::Clock& clock)
        : service_(service),
          zri_(std::move(zri)),
          layerId_(std::move(layerId)),
          settings_(std::move(settings)),
          fieldNames_(std::move(fieldNames)),
          source_(std::move(source)),
          clock_(clock) {}

    Future<Unit> future() const { return promise_.future(); }

    // Meant for a thread that may block, since it waits in the source's pull and on changed_.
    // Exceptions raised here, whether by the source or by the field name check, end in fail and so
    // reach the caller through the future.
    void run() {
        try {
            bool ended = false;
            while (!ended) {
                {
                    std::unique_lock lock(mutex_);
                    // A free slot is awaited before rows are pulled, so a slow service holds back
                    // the reading of the source instead of letting batches pile up in memory. An
                    // error ends the wait too; fail takes care of the promise, so run just
                    // returns.
                    changed_.wait(lock, [&] { return inFlight_ < DefaultIndexService::MaxBatchesInFlight || error_; });
                    if (error_) return;
                }
                std::vector<model::IndexingPartition> batch;
                std::optional<base::runtime::SteadyTime> deadline;
                // Were MaxBatchSize 3 and the window long enough, seven rows would go out as
                // batches of 3, 3 and 1, and six rows as two batches followed by an empty one that
                // is not sent.
                while (batch.size() < DefaultIndexService::MaxBatchSize) {
                    std::optional<model::IndexingPartition> row;
                    const auto pulled = source_->pull(deadline, row);
                    if (pulled == IndexingPartitionSource::Pull::Ended) {
                        // Stops the outer loop only; rows gathered before the end are still
                        // launched below.
                        ended = true;
                        break;
                    }
                    if (pulled == IndexingPartitionSource::Pull::TimedOut) break;
                    // Checked before the row joins the batch, so a wrong field name fails the
                    // write without this batch being sent. Batches launched earlier are not
                    // undone.
                    batch.push_back(DefaultIndexService::checkFieldNames(layerId_, fieldNames_, *row));
                    // Set once per batch, after its first row, and not extended by later rows.
                    // Until then pull gets no deadline, so the wait for a first row does not use
                    // up the window.
                    if (!deadline) deadline = clock_.now() + DefaultIndexService::BatchWindow;
                }
                if (!batch.empty()) launch(std::move(batch));
            }
            std::unique_lock lock(mutex_);
            // The end of the input is not the end of the write: batches may still be in progress,
            // and success is reported only when the count is back at 0.
            changed_.wait(lock, [&] { return inFlight_ == 0 || error_; });
            if (!error_) promise_.setValue(Unit{});
        } catch (...) {
            fail(std::current_exception());
        }
    }

private:
    void launch(std::vector<model::IndexingPartition> batch) {
        {
            // The slot is counted before the request starts, because a completion that came first
            // would take the unsigned count below 0. The lock is released before the call, so a
            // completion that runs on this same thread can still take it.
            std::lock_guard lock(mutex_);
            if (error_) return;
            ++inFlight_;
        }
        // The completion callback shares ownership of the write, which keeps it alive even when
        // run has already returned because of an error.
        auto self = shared_from_this();
        service_.executeIndexRequest(zri_, layerId_, settings_, std::move(batch))
            .onComplete([self](const Future<Unit>& done) {
                // The slot is not given back on a failure and need not be: error_ ends both waits
                // in run whatever inFlight_ is.
                if (auto e = done.error()) {
                    self->fail(e);
                    return;
                }
                std::lock_guard lock(self->mutex_);
                --self->inFlight_;
                self->changed_.notify_all();
            });
    }

    // error_ keeps the first failure and wakes run from either of its waits. The promise is
    // settled after the lock is released, so nothing attached to the future runs under mutex_ at
    // this point.
    void fail(std::exception_ptr error) {
        {
            std::lock_guard lock(mutex_);
            if (!error_) error_ = error;
            changed_.notify_all();
        }
        promise_.setException(error);
    }

    DefaultIndexService& service_;
    zri::ZRI zri_;
    std::string layerId_;
    HandlerSettings settings_;
    std::set<std::string> fieldNames_;
    std::shared_ptr<IndexingPartitionSource> source_;
    base::runtime::Clock& clock_;
    // Guards inFlight_ and error_, which run and the batch completions both use; changed_ signals
    // a freed slot or an error.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t inFlight_ = 0;
    std::exception_ptr error_;
    base::runtime::Promise<Unit> promise_;
};

}  // namespace

DefaultIndexService::DefaultIndexService(std::shared_ptr<HttpHandler> httpHandler,
                                         model::CatalogConfiguration catalogConfiguration,
                                         ClientExecutionContext clientExecutionContext)
    : httpHandler_(std::move(httpHandler)),
      catalogConfiguration_(std::move(catalogConfiguration)),
      clientExecutionContext_(clientExecutionContext) {}

// Throws std::invalid_argument for an unknown id. Its callers use it before they build a future,
// so their own caller gets the exception directly and not as a failed future. The returned
// reference points into catalogConfiguration_.
const model::Layer& DefaultIndexService::layerBy(const std::string& layerId) const {
    for (const auto& layer : catalogConfiguration_.layers) {
        if (layer.id == layerId) return layer;
    }
    throw std::invalid_argument("Layer " + layerId + " not found.");
}

// Returns its own argument so that the check fits inside an expression; the reference is good only
// as long as the partition passed in. All wrong names are collected before the throw: with fields
// a, x, y and definitions a, b, the message gives x, y as incorrect and a, b as correct. A
// partition without fields passes.
const model::IndexingPartition& DefaultIndexService::checkFieldNames(const std::string& layerId,
                                                                     const std::set<std::string>& fieldNames,
                                                                     const model::IndexingPartition& partition) {
    std::set<std::string> incorrect;
    if (partition.fields) {
        for (const auto& [name, value] : *partition.fields) {
            if (!fieldNames.contains(name)) incorrect.insert(name);
        }
    }
    if (incorrect.empty()) return partition;
    throw std::invalid_argument("Incorrect field names " + joined(incorrect) + " in partition " + partition.dataHandle +
                                " for layer " + layerId + ". Correct field names: " + joined(fieldNames) + ".");
}

Future<Unit> DefaultIndexService::index(const zri::ZRI& zri, const std::string& layerId,
                                        std::shared_ptr<IndexingPartitionSource> partitions,
                                        const HandlerSettings& settings) {
    const auto& layer = layerBy(layerId);
    std::set<std::string> fieldNames;
    for (const auto& d : layer.layerType.asIndex().indexDefinitions) fieldNames.insert(d.name);
    auto write = std::make_shared<IndexWrite>(*this, zri, layerId, settings, std::move(fieldNames),
                                              std::move(partitions), clientExecutionContext_.clock());
    auto out = write->future();
    // run blocks, so it goes to the I/O context and not to the one that runs the request
    // callbacks. The captured shared_ptr keeps the write alive until then.
    clientExecutionContext_.ioExecutionContext().execute([write] { write->run(); });
    return out;
}

// Sends one batch; on 409 it removes the same rows and calls itself with the next round number.
// Counted from round 0, a limit of 2 would allow three index requests with two removals between
// them, and the third 409 would become the failure.
Future<Unit> DefaultIndexService::executeIndexRequest(const zri::ZRI& zri, const std::string& layerId,
                                                      const HandlerSettings& settings,
                                                      std::vector<model::IndexingPartition> batch, int conflictRound) {
    auto& executor = clientExecutionContext_.executionContext();
    // Built before the capture below moves batch away; in the other order the endpoint would be
    // given a moved-from vector.
    auto endpoint = std::make_shared<Indexes>(layerId, batch);
    return httpHandler_->executeRequest(RequestTemplate(zri, endpoint), settings)
        .flatMap(
            [this, &executor, zri, layerId, settings, batch = std::move(batch),
             conflictRound](const HttpResponse& r) -> Future<Unit> {
                const std::string message = "Indexes request failed with unexpected status " + statusText(r.status);
                if (r.status == 409) {
                    if (conflictRound >= MaxConflictRounds) {
                        return HttpResponseOps::asDataClientException<Unit>(r, message, executor);
                    }
                    r.entity.body->discard();
                    // A failed removal skips the resend, and its failure becomes that of the
                    // batch.
                    return executeRemoval(zri, layerId, settings, batch)
                        .flatMap(
                            [this, zri, layerId, settings, batch, conflictRound](const Unit&) {
                                return executeIndexRequest(zri, layerId, settings, batch, conflictRound + 1);
                            },
                            executor);
                }
                if (r.status >= 200 && r.status < 300) {
                    r.entity.body->discard();
                    return Future<Unit>::ready(Unit{});
                }
                return HttpResponseOps::asDataClientException<Unit>(r, message, executor);
            },
            executor);
}

Future<Unit> DefaultIndexService::executeRemoval(const zri::ZRI& zri, const std::string& layerId,
                                                 const HandlerSettings& settings,
                                                 const std::vector<model::IndexingPartition>& removals) {
    auto& executor = clientExecutionContext_.executionContext();
    // The first list is empty and the rows go into the second, so this request carries removals
    // only.
    auto endpoint = std::make_shared<UpdateIndexes>(layerId, std::vector<model::IndexingPartition>{}, removals);
    return httpHandler_->executeRequest(RequestTemplate(zri, endpoint), settings)
        .flatMap(
            [&executor](const HttpResponse& r) -> Future<Unit> {
                if (r.status >= 200 && r.status < 300) {
                    r.entity.body->discard();
                    return Future<Unit>::ready(Unit{});
                }
                return HttpResponseOps::asDataClientException<Unit>(
                    r, "Update indexes request failed with unexpected status " + statusText(r.status), executor);
            },
            executor);
}

Future<std::shared_ptr<IndexPartitionSource>> DefaultIndexService::query(const zri::ZRI& zri,
                                                                         const std::string& layerId,
                                                                         const std::optional<std::string>& queryString,
                                                                         const HandlerSettings& settings,
                                                                         const std::optional<std::string>& partId) {
    const auto& layer = layerBy(layerId);
    IndexPartitionDeserializer deserializer{layerId, layer.contentEncoding.has_value(),
                                            layer.layerType.asIndex().indexDefinitions};
    // An absent query and an empty one are treated alike: both are sent as timestamp=ge=0.
    const std::string text = queryString && !queryString->empty() ? *queryString : std::string("timestamp=ge=0");
    RequestTemplate request(zri, std::make_shared<Query>(layerId, text, partId));
    auto& executor = clientExecutionContext_.executionContext();
    using Result = std::shared_ptr<IndexPartitionSource>;
    return httpHandler_->executeRequest(request, settings)
        .flatMap(
            [&executor, request, deserializer](const HttpResponse& r) -> Future<Result> {
                if (r.status >= 200 && r.status < 300) {
                    // The body's source is handed on to the parser instead of being read into one
                    // text first, as deleteIndexes does with its answer.
                    return Future<Result>::ready(
                        IndexParser::parse(r.entity.body->takeSource(), request.toString(), deserializer));
                }
                if (r.status == 404) {
                    return HttpResponseOps::asDataClientException<Result>(r, "Criteria set in the query is not valid",
                                                                          executor);
                }
                return HttpResponseOps::asDataClientException<Result>(
                    r, "Query index layer request failed with unexpected status code " + statusText(r.status),
                    executor);
            },
            executor);
}

Future<model::IndexParts> DefaultIndexService::getParts(const zri::ZRI& zri, const std::string& layerId,
                                                        std::int32_t parts, const HandlerSettings& settings) {
    // Called only for its exception: an unknown layer is refused before a request is sent. The two
    // delete methods do the same.
    layerBy(layerId);
    RequestTemplate request(zri, std::make_shared<Parts>(layerId, parts));
    auto& executor = clientExecutionContext_.executionContext();
    return httpHandler_->executeRequest(request, settings)
        .flatMap(
            [&executor, request](const HttpResponse& r) -> Future<model::IndexParts> {
                if (r.status != 200) {
                    return HttpResponseOps::asDataClientException<model::IndexParts>(
                        r, "Get parts for indexes request failed with unexpected status " + statusText(r.status),
                        executor);
                }
                return base::runtime::async(executor, [r, request]() {
                    return model::IndexParts{IndexPartsParser::parse(r.entity.body->takeSource(), request.toString())};
                });
            },
            executor);
}

// Unlike query, this passes the query text on as given, with no default for an empty one. The
// result is just the id of the delete request, which deleteIndexesStatus takes to ask for its
// state.
Future<std::string> DefaultIndexService::deleteIndexes(const zri::ZRI& zri, const std::string& layerId,
                                                       const std::string& queryString,
                                                       const HandlerSettings& settings) {
    layerBy(layerId);
    auto& executor = clientExecutionContext_.executionContext();
    return httpHandler_
        ->executeRequest(RequestTemplate(zri, std::make_shared<DeleteIndexes>(layerId, queryString)), settings)
        .flatMap(
            [&executor](const HttpResponse& r) -> Future<std::string> {
                if (isStandardSuccess(r.status)) {
                    return base::runtime::async(executor, [r]() {
                        return DataClientJsonFormats::JsonFormats
                            .read<model::DeleteIndexesRequestId>(JsonMarshalling::readJsonText(r.entity))
                            .deleteId;
                    });
                }
                if (r.status == 404) {
                    return HttpResponseOps::asDataClientException<std::string>(
                        r, "Criteria set in the query is not valid", executor);
                }
                return HttpResponseOps::asDataClientException<std::string>(
                    r, "Delete index layer request failed with unexpected status code " + statusText(r.status),
                    executor);
            },
            executor);
}

Future<model::DeleteIndexesStatusResponse> DefaultIndexService::deleteIndexesStatus(const zri::ZRI& zri,
                                                                                    const std::string& layerId,
                                                                                    const std::string& deleteId,
                                                                                    const HandlerSettings& settings) {
    layerBy(layerId);
    auto& executor = clientExecutionContext_.executionContext();
    using Result = model::DeleteIndexesStatusResponse;
    return httpHandler_
        ->executeRequest(RequestTemplate(zri, std::make_shared<DeleteIndexesStatus>(layerId, deleteId)), settings)
        .flatMap(
            [&executor, deleteId](const HttpResponse& r) -> Future<Result> {
                // Stricter than deleteIndexes: a 202 or 204 ends in the general failure below.
                if (r.status == 200) {
                    return base::runtime::async(executor, [r]() {
                        const auto raw = DataClientJsonFormats::JsonFormats.read<RawDeleteIndexesStatus>(
                            JsonMarshalling::readJsonText(r.entity));
                        return Result(raw.deleteId, raw.state, raw.message, raw.count);
                    });
                }
                // Reported as an invalid delete id, while deleteIndexes reports the same status as
                // invalid query criteria.
                if (r.status == 404) {
                    return HttpResponseOps::asDataClientException<Result>(r, "Invalid delete request id " + deleteId,
                                                                          executor);
                }
                return HttpResponseOps::asDataClientException<Result>(
                    r, "Delete index layer request failed with unexpected status code " + statusText(r.status),
                    executor);
            },
            executor);
}

}  // namespace ostrel::platform::data::client::service::index
