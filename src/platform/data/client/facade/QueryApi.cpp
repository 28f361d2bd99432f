#include "platform/data/client/facade/QueryApi.h"

#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "base/runtime/FailureText.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/facade/CatalogConfigurationOps.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/model/ApiValidator.h"
#include "platform/data/client/service/index/DefaultIndexService.h"
#include "platform/data/client/service/interactiveMap/DefaultInteractiveMapService.h"
#include "platform/data/client/service/stream/DefaultStreamService.h"
#include "platform/data/client/utils/ClientFutures.h"

namespace ostrel::platform::data::client::facade {

namespace {

using service::stream::StreamMessage;
using service::stream::StreamMessageSource;

// The by-id grouping of one call: groups of the ids in their order, at most `inFlight` requests at once, the answers
// concatenated in the order in which they arrive; the first failure decides.
struct IdGrouping : std::enable_shared_from_this<IdGrouping> {
    std::vector<std::vector<std::string>> groups;
    std::function<Future<std::vector<Partition>>(const std::vector<std::string>&)> request;
    base::runtime::Executor* executor = nullptr;
    std::size_t inFlight = 0;
    std::mutex mutex;
    std::size_t nextGroup = 0;
    std::size_t done = 0;
    bool failed = false;
    std::vector<Partition> collected;
    Promise<std::vector<Partition>> promise;

    void launch() {
        for (;;) {
            std::size_t index = 0;
            {
                std::lock_guard lock(mutex);
                if (failed || nextGroup == groups.size() || nextGroup - done >= inFlight) return;
                index = nextGroup++;
            }
            Future<std::vector<Partition>> answer;
            try {
                answer = request(groups[index]);
            } catch (...) {
                answer = Future<std::vector<Partition>>::failed(std::current_exception());
            }
            answer.onComplete(
                [self = shared_from_this()](const Future<std::vector<Partition>>& f) { self->onAnswer(f); }, *executor);
        }
    }

    void onAnswer(const Future<std::vector<Partition>>& f) {
        if (auto e = f.error()) {
            {
                std::lock_guard lock(mutex);
                if (failed) return;
                failed = true;
            }
            promise.setException(e);
            return;
        }
        bool last = false;
        {
            std::lock_guard lock(mutex);
            if (failed) return;
            const auto& part = f.get();
            collected.insert(collected.end(), part.begin(), part.end());
            last = ++done == groups.size();
        }
        if (last) {
            promise.setValue(std::move(collected));
            return;
        }
        launch();
    }
};

// An index query read part by part: the parts answer first, then one query per part, each only once the part
// before it has been read to its end.
class PartsIndexSource final : public IndexPartitionSource {
public:
    using PartQuery = std::function<Future<std::shared_ptr<IndexPartitionSource>>(const std::string& part)>;

    PartsIndexSource(Future<model::IndexParts> parts, PartQuery query)
        : parts_(std::move(parts)), query_(std::move(query)) {}

    std::optional<model::IndexPartition> next() override {
        for (;;) {
            if (current_) {
                if (auto row = current_->next()) return row;
                current_.reset();
            }
            if (!remaining_) {
                const auto& answer = parts_.get();
                remaining_ = std::deque<std::string>(answer.parts.begin(), answer.parts.end());
            }
            if (remaining_->empty()) return std::nullopt;
            auto part = std::move(remaining_->front());
            remaining_->pop_front();
            current_ = query_(part).get();
        }
    }

private:
    Future<model::IndexParts> parts_;
    PartQuery query_;
    std::optional<std::deque<std::string>> remaining_;
    std::shared_ptr<IndexPartitionSource> current_;
};

// The messages of a subscription, started before anyone reads them: the first message is pulled at once (which
// subscribes), so the control exists before the partitions are read. Partitions not read within the time-out end
// the subscription with an unsubscribe.
class PrematerializedStreamSource final : public StreamPartitionSource,
                                          public std::enable_shared_from_this<PrematerializedStreamSource> {
public:
    PrematerializedStreamSource(std::shared_ptr<StreamMessageSource> messages,
                                Future<std::shared_ptr<SubscriptionControl>> control, std::string layer,
                                bool compressed, base::log::Logger log)
        : messages_(std::move(messages)),
          control_(std::move(control)),
          layer_(std::move(layer)),
          compressed_(compressed),
          log_(std::move(log)) {}

    void start(const ClientExecutionContext& ctx, std::chrono::nanoseconds timeout) {
        auto self = shared_from_this();
        ctx.ioExecutionContext().execute([self] {
            std::optional<StreamMessage> first;
            std::exception_ptr failure;
            try {
                first = self->messages_->next();
            } catch (...) {
                failure = std::current_exception();
            }
            {
                std::lock_guard lock(self->w_->mutex);
                self->first_ = std::move(first);
                self->firstFailure_ = failure;
                self->firstArrived_ = true;
            }
            self->w_->cv.notify_all();
        });
        std::weak_ptr<PrematerializedStreamSource> weak = self;
        timer_ = ctx.scheduler().scheduleOnce(timeout, [weak, timeout] {
            auto me = weak.lock();
            if (!me) return;
            {
                std::lock_guard lock(me->w_->mutex);
                if (me->attached_) return;
                me->timedOut_ = true;
            }
            me->log_->warn("No consumer read the partitions of the subscription to layer {} within {}; ending it",
                           me->layer_, IteratorUtils::durationText(timeout));
            me->end();
        });
    }

    std::optional<StreamPartition> next() override {
        std::optional<StreamMessage> message;
        {
            std::unique_lock lock(w_->mutex);
            if (!attached_) {
                attached_ = true;
                timer_.cancel();
            }
            if (timedOut_) {
                throw DataClientNonRetriableException("The partitions of the subscription to layer " + layer_ +
                                                      " were not read in time; the subscription was ended");
            }
            if (!firstTaken_) {
                w_->cv.wait(lock, [this] { return firstArrived_; });
                firstTaken_ = true;
                if (firstFailure_) std::rethrow_exception(firstFailure_);
                if (!first_) return std::nullopt;
                message = std::move(first_);
                first_.reset();
            }
        }
        if (!message) message = messages_->next();
        if (!message) return std::nullopt;
        try {
            return StreamPartitionMessage::apply(layer_, *message, compressed_);
        } catch (...) {
            auto text = "Error " + base::runtime::failureText(std::current_exception()) +
                        " while trying to interpret a stream message";
            log_->error("{}", text);
            // The subscription stops here: a consumer must not acknowledge or checkpoint past this message.
            throw DataClientNonRetriableException(text, std::current_exception());
        }
    }

    void cancel() override {
        {
            std::lock_guard lock(w_->mutex);
            attached_ = true;
            timer_.cancel();
        }
        end();
    }

private:
    // Unsubscribes when the subscription exists; otherwise stops the stage.
    void end() {
        auto messages = messages_;
        control_.onComplete([messages](const Future<std::shared_ptr<SubscriptionControl>>& c) {
            if (!c.error()) {
                c.get()->shutdown();
            } else {
                messages->cancel();
            }
        });
        if (!control_.isReady()) messages->cancel();
    }

    std::shared_ptr<StreamMessageSource> messages_;
    Future<std::shared_ptr<SubscriptionControl>> control_;
    std::string layer_;
    bool compressed_;
    base::log::Logger log_;
    std::shared_ptr<base::runtime::Waitable> w_ = std::make_shared<base::runtime::Waitable>();
    base::runtime::Cancellable timer_;
    bool attached_ = false;
    bool timedOut_ = false;
    bool firstArrived_ = false;
    bool firstTaken_ = false;
    std::optional<StreamMessage> first_;
    std::exception_ptr firstFailure_;
};

service::stream::StreamConsumer streamConsumerOf(const ConsumerSettings& settings) {
    service::stream::StreamConsumer c;
    c.groupName = settings.groupName();
    c.autoOffsetReset = settings.offset().autoOffsetReset();
    c.manualOffsets = settings.offset().isManual();
    c.consumerId = settings.consumerId();
    c.consumerIdleInterval = settings.consumerIdleInterval().toChrono();
    return c;
}

// The source that `source` gives, read through a blocking iterator.
template <class T, class Source>
Future<std::shared_ptr<BlockingIterator<T>>> asIterator(Future<std::shared_ptr<Source>> source,
                                                        const ClientExecutionContext& ctx) {
    return source.map(
        [ctx](const std::shared_ptr<Source>& s) {
            return std::shared_ptr<BlockingIterator<T>>(
                IteratorUtils::toIterator<T>([s] { return s->next(); }, ctx.ioExecutionContext(), ctx.clock()));
        },
        ctx.executionContext());
}

}  // namespace

QueryApiImpl::QueryApiImpl(const FacadeServices& services, zri::ZRI zri, model::CatalogConfiguration configuration,
                           const Settings& settings, QueryServices queryServices)
    : services_(services),
      zri_(std::move(zri)),
      configuration_(std::move(configuration)),
      settings_(services.handlerSettings(settings)),
      queryServices_(std::move(queryServices)),
      log_(queryServices_.log ? queryServices_.log : base::log::getLogger("QueryApiImpl")) {
    const auto& ctx = services_.clientExecutionContext;
    if (!queryServices_.indexService) {
        queryServices_.indexService = std::make_shared<service::index::DefaultIndexService>(
            services_.requestResponseHandler("index"), configuration_, ctx);
    }
    if (!queryServices_.streamService) {
        queryServices_.streamService = std::make_shared<service::stream::DefaultStreamService>(
            services_.requestResponseHandler("stream"), settings_, ctx);
    }
    if (!queryServices_.interactiveMapService) {
        queryServices_.interactiveMapService = std::make_shared<service::interactiveMap::DefaultInteractiveMapService>(
            services_.requestResponseHandler("interactiveMap"), ctx);
    }
}

void QueryApiImpl::checkLayer(const std::string& layer, model::LayerTypeName type) const {
    ApiValidator::validateLayerId(layer);
    ApiValidator::validateLayerType(configuration_, layer, type);
}

Future<std::optional<std::int64_t>> QueryApiImpl::getLatestVersion(std::optional<std::int64_t> startVersion) {
    ApiValidator::validateVersionFromMinusOne(startVersion);
    return services_.metadataService->getLatestVersion(zri_, settings_, startVersion);
}

Future<std::optional<std::int64_t>> QueryApiImpl::getMinimumVersion() {
    return services_.metadataService->getMinimumVersion(zri_, settings_);
}

Future<std::vector<model::VersionInfo>> QueryApiImpl::getVersions(std::int64_t startVersion, std::int64_t endVersion) {
    ApiValidator::validateVersions(startVersion, endVersion);
    return services_.metadataService->getVersions(zri_, settings_, startVersion, endVersion);
}

Future<model::VersionInfo> QueryApiImpl::getVersion(std::int64_t version) {
    ApiValidator::validateVersionFromZero(version);
    auto versions = getVersions(version - 1, version);
    auto log = log_;
    auto text = "get version request for catalog " + zri_.toString() + " and version " + std::to_string(version) +
                " returned empty sequence";
    return versions.map(
        [log, text](const std::vector<model::VersionInfo>& list) {
            if (list.empty()) {
                log->error("{}", text);
                throw DataClientException(text);
            }
            return list.front();
        },
        services_.clientExecutionContext.executionContext());
}

Future<std::shared_ptr<PartitionSource>> QueryApiImpl::getPartitions(std::int64_t version, const std::string& layer,
                                                                     const std::set<AdditionalField>& additionalFields,
                                                                     const std::optional<std::string>& partId,
                                                                     VersionedLayerContext context) {
    ApiValidator::validateVersionFromZero(version);
    checkLayer(layer, model::LayerTypeName::Versioned);
    return services_.metadataService->getPartitions(zri_, settings_, version, layer, context, additionalFields, partId);
}

Future<std::vector<Partition>> QueryApiImpl::getPartitionsById(std::int64_t version, const std::string& layer,
                                                               const std::vector<std::string>& partitions,
                                                               const std::set<AdditionalField>& additionalFields,
                                                               VersionedLayerContext context) {
    ApiValidator::validateVersionFromZero(version);
    checkLayer(layer, model::LayerTypeName::Versioned);
    auto query = services_.queryService;
    auto zri = zri_;
    auto settings = settings_;
    return getUnlimitedPartitionsByIds(partitions, [=](const std::vector<std::string>& group) {
        return query->getPartitionsById(zri, version, layer, group, context, additionalFields, settings);
    });
}

Future<std::shared_ptr<PartitionSource>> QueryApiImpl::getChanges(std::int64_t startVersion, std::int64_t endVersion,
                                                                  const std::string& layer,
                                                                  const std::set<AdditionalField>& additionalFields,
                                                                  const std::optional<std::string>& partId,
                                                                  VersionedLayerContext context) {
    ApiValidator::validateVersions(startVersion, endVersion);
    checkLayer(layer, model::LayerTypeName::Versioned);
    return services_.metadataService->getChanges(zri_, settings_, startVersion, endVersion, layer, context,
                                                 additionalFields, partId);
}

Future<std::vector<Partition>> QueryApiImpl::getChangesById(std::int64_t startVersion, std::int64_t endVersion,
                                                            const std::string& layer,
                                                            const std::vector<std::string>& partitions,
                                                            const std::set<AdditionalField>& additionalFields,
                                                            VersionedLayerContext context) {
    ApiValidator::validateVersions(startVersion, endVersion);
    checkLayer(layer, model::LayerTypeName::Versioned);
    auto query = services_.queryService;
    auto zri = zri_;
    auto settings = settings_;
    return getUnlimitedPartitionsByIds(partitions, [=](const std::vector<std::string>& group) {
        return query->getChangesById(zri, startVersion, endVersion, layer, group, context, additionalFields, settings);
    });
}

Future<std::vector<Partition>> QueryApiImpl::getUnlimitedPartitionsByIds(const std::vector<std::string>& ids,
                                                                         GroupRequest request) const {
    // No ids, no group and no request: the answer is simply empty.
    if (ids.empty()) return Future<std::vector<Partition>>::ready({});
    auto grouping = std::make_shared<IdGrouping>();
    for (std::size_t i = 0; i < ids.size(); i += MaxIdsPerRequest) {
        grouping->groups.emplace_back(
            ids.begin() + static_cast<std::ptrdiff_t>(i),
            ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), i + MaxIdsPerRequest)));
    }
    grouping->request = std::move(request);
    grouping->executor = &services_.clientExecutionContext.executionContext();
    grouping->inFlight = MaxRequestsInFlight;
    auto out = grouping->promise.future();
    grouping->launch();
    return out;
}

Future<std::shared_ptr<PartitionSource>> QueryApiImpl::getVolatilePartitions(
    const std::string& layer, const VolatilePartitionsFilter& filter,
    const std::set<AdditionalField>& additionalFields) {
    checkLayer(layer, model::LayerTypeName::Volatile);
    auto terms = VolatilePartitionsFilter::toParameters(filter);
    const std::int64_t since = terms.since.value_or(0);
    if (!terms.ids)
        return services_.metadataService->getVolatileChanges(zri_, settings_, since, layer, additionalFields);
    auto query = services_.queryService;
    auto zri = zri_;
    auto settings = settings_;
    std::vector<std::string> ids(terms.ids->begin(), terms.ids->end());
    return getUnlimitedPartitionsByIds(ids,
                                       [=](const std::vector<std::string>& group) {
                                           return query->getVolatileChangesById(zri, since, layer, group,
                                                                                additionalFields, settings);
                                       })
        .map([](const std::vector<Partition>& all) { return IteratorUtils::toSource<PartitionSource>(all); },
             services_.clientExecutionContext.executionContext());
}

Future<std::shared_ptr<BlockingIterator<Partition>>> QueryApiImpl::getVolatilePartitionsAsIterator(
    const std::string& layer, const VolatilePartitionsFilter& filter,
    const std::set<AdditionalField>& additionalFields) {
    checkLayer(layer, model::LayerTypeName::Volatile);
    return asIterator<Partition>(getVolatilePartitions(layer, filter, additionalFields),
                                 services_.clientExecutionContext);
}

Future<model::CatalogConfiguration> QueryApiImpl::getConfiguration() {
    return Future<model::CatalogConfiguration>::ready(configuration_);
}

Future<model::LayerVersions> QueryApiImpl::getLayerVersions(std::int64_t version) {
    ApiValidator::validateVersionFromZero(version);
    return services_.metadataService->getLayerVersions(zri_, settings_, version);
}

Future<Subscription> QueryApiImpl::subscribe(const std::string& layer, const ConsumerSettings& consumerSettings) {
    checkLayer(layer, model::LayerTypeName::Stream);
    auto support = services_.selectSupportedStream(ConnectorType::Consumer);
    if (std::holds_alternative<KafkaSupport>(support)) {
        return Future<Subscription>::failedWith(DataClientNonRetriableException(
            "The direct stream connector is not available; subscribe to layer " + layer + " with the http-connector"));
    }
    return subscribeToHttp(layer, consumerSettings);
}

Future<Subscription> QueryApiImpl::subscribeToHttp(const std::string& layer, const ConsumerSettings& consumerSettings) {
    const auto& ctx = services_.clientExecutionContext;
    service::stream::StreamSourceStage stage(queryServices_.streamService, zri_, layer,
                                             streamConsumerOf(consumerSettings), ctx);
    auto run = stage.run();
    auto source = std::make_shared<PrematerializedStreamSource>(run.messages, run.control, layer,
                                                                isLayerCompressed(configuration_, layer), log_);
    source->start(ctx, services_.settings.awaitStreamSubscriptionConsumptionTimeout.toChrono());
    return run.control.map(
        [source](const std::shared_ptr<SubscriptionControl>& control) {
            return Subscription{source, control};
        },
        ctx.executionContext());
}

Future<std::shared_ptr<IndexPartitionSource>> QueryApiImpl::queryIndex(const std::string& layer,
                                                                       const std::optional<std::string>& queryString,
                                                                       const std::optional<std::string>& partId) {
    ApiValidator::validateLayerId(layer);
    auto index = queryServices_.indexService;
    if (!services_.settings.queryByParts) return index->query(zri_, layer, queryString, settings_, std::nullopt);
    auto zri = zri_;
    auto settings = settings_;
    // A given part is read as a parts list of one.
    Future<model::IndexParts> parts =
        partId ? Future<model::IndexParts>::ready(model::IndexParts{{*partId}})
               : index->getParts(zri_, layer, std::numeric_limits<std::int32_t>::max(), settings_);
    return Future<std::shared_ptr<IndexPartitionSource>>::ready(std::make_shared<PartsIndexSource>(
        parts, [=](const std::string& part) { return index->query(zri, layer, queryString, settings, part); }));
}

Future<std::shared_ptr<BlockingIterator<IndexPartition>>> QueryApiImpl::queryIndexAsIterator(
    const std::string& layer, const std::optional<std::string>& queryString, const std::optional<std::string>& partId) {
    checkLayer(layer, model::LayerTypeName::Index);
    return asIterator<IndexPartition>(queryIndex(layer, queryString, partId), services_.clientExecutionContext);
}

Future<model::DeleteIndexesStatusResponse> QueryApiImpl::queryIndexDeleteStatus(const std::string& layer,
                                                                                const std::string& deleteId) {
    checkLayer(layer, model::LayerTypeName::Index);
    if (deleteId.empty()) throw std::invalid_argument("requirement failed: delete id cannot be empty");
    return queryServices_.indexService->deleteIndexesStatus(zri_, layer, deleteId, settings_);
}

Future<FeatureCollection> QueryApiImpl::getFeatureCollectionByIds(const std::string& layer,
                                                                  const std::vector<std::string>& ids,
                                                                  const std::set<std::string>& selection,
                                                                  std::optional<InteractiveMapContext> context,
                                                                  std::optional<std::int64_t> version,
                                                                  std::optional<std::string> author) {
    checkLayer(layer, model::LayerTypeName::InteractiveMap);
    return queryServices_.interactiveMapService->getFeatureCollectionByIds(zri_, layer, ids, selection, settings_,
                                                                           context, version, author);
}

Future<FeatureCollection> QueryApiImpl::getFeatureCollectionByBbox(const std::string& layerId, const BoundingBox& bbox,
                                                                   const std::vector<SearchParam>& searchParam,
                                                                   const std::set<std::string>& selection,
                                                                   std::optional<std::int32_t> limit,
                                                                   std::optional<InteractiveMapContext> context,
                                                                   std::optional<std::int64_t> version) {
    checkLayer(layerId, model::LayerTypeName::InteractiveMap);
    return queryServices_.interactiveMapService->getFeatureCollectionByBbox(
        zri_, layerId, bbox, searchParam, selection, limit, service::interactiveMap::ClusteringOptions{}, settings_,
        context, version);
}

Future<FeatureCollection> QueryApiImpl::getFeatureCollectionBySearchParam(
    const std::string& layerId, const std::vector<SearchParam>& searchParam, const std::set<std::string>& selection,
    std::optional<std::int32_t> limit, std::optional<InteractiveMapContext> context,
    std::optional<std::int64_t> version, std::optional<std::string> author) {
    checkLayer(layerId, model::LayerTypeName::InteractiveMap);
    return queryServices_.interactiveMapService->getFeatureCollectionBySearchParam(
        zri_, layerId, searchParam, selection, limit, settings_, context, version, author);
}

Future<FeatureCollection> QueryApiImpl::getFeatureCollectionByIterate(const std::string& layerId,
                                                                      std::optional<std::string> pageToken,
                                                                      const std::set<std::string>& selection,
                                                                      std::optional<std::int32_t> limit,
                                                                      std::optional<InteractiveMapContext> context,
                                                                      std::optional<std::int64_t> version) {
    checkLayer(layerId, model::LayerTypeName::InteractiveMap);
    return queryServices_.interactiveMapService->getFeatureCollectionByIterate(
        zri_, layerId, std::move(pageToken), selection, limit, settings_, context, version);
}

Future<Statistics> QueryApiImpl::getIMLStatistics(const std::string& layerId) {
    checkLayer(layerId, model::LayerTypeName::InteractiveMap);
    return queryServices_.interactiveMapService->getIMLStatistics(zri_, layerId, settings_);
}

std::shared_ptr<QueryApi> DataClientExt::queryApi(const zri::ZRI& catalog, const Settings& settings) {
    auto configuration = fetchCatalogConfiguration(catalog, settings);
    return std::make_shared<QueryApiImpl>(services(), catalog, std::move(configuration), settings);
}

}  // namespace ostrel::platform::data::client::facade
