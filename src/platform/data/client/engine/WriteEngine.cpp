/*
 * Writes partitions, objects and map features to one catalog. A partition is encoded, given a data
 * handle and uploaded to its layer's volume, and the finished upload yields the commit record.
 * Publishing runs such records through a bounded window that keeps input order; a small buffered
 * payload travels inside the record, and the rest take the upload path first. Features are sent in
 * batches by a separate state machine driven by the answers. Callbacks of a publish hold a plain
 * pointer to the engine, so the engine must outlive every publish it started.
 */
#include "platform/data/client/engine/WriteEngine.h"

#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "base/fs/Utf8Path.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/blobstore/objectstore/ObjectStoreWriteVolume.h"
#include "platform/data/client/engine/DataEngine.h"
#include "platform/data/client/model/ApiValidator.h"
#include "platform/data/client/utils/DigestCalculationStage.h"

namespace ostrel::platform::data::client::engine {

namespace {

using facade::NewPartition;
using facade::PublishPartition;
using facade::PublishPartitionSource;

// An open input stream read to its end in chunks of `size` bytes.
class InputStreamSource final : public base::runtime::Source {
public:
    InputStreamSource(std::shared_ptr<std::istream> in, std::size_t size) : in_(std::move(in)), size_(size) {}
    std::optional<base::runtime::Chunk> next() override {
        // A missing stream counts as an empty one.
        if (ended_ || !in_) return std::nullopt;
        // Read into the thread's buffer: a short input makes a chunk of its own size, not one of `size_` zeroed.
        thread_local std::vector<std::byte> buffer;
        // The buffer only grows and is shared by the sources read on this thread. That works
        // because the bytes are copied out before next returns.
        if (buffer.size() < size_) buffer.resize(size_);
        in_->read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(size_));
        const auto got = static_cast<std::size_t>(in_->gcount());
        // A short read at the end of input also sets the fail bit, so only bad() is treated as an
        // error.
        if (in_->bad()) throw std::ios_base::failure("failed to read the partition's input stream");
        // A short read means the end, which saves one more read. With chunks of 4 bytes, 10 bytes
        // give 4, 4 and 2; 8 bytes give 4 and 4, and a third read that gets nothing.
        if (got < size_) ended_ = true;
        if (got == 0) return std::nullopt;
        return base::runtime::Chunk(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
    }

private:
    std::shared_ptr<std::istream> in_;
    std::size_t size_;
    bool ended_ = false;
};

// A caller's shared source, pulled through.
class SharedSource final : public base::runtime::Source {
public:
    // Pulling advances the caller's own source, so bytes taken by an upload are gone for other
    // holders of it. A null source is an empty payload.
    explicit SharedSource(std::shared_ptr<base::runtime::Source> source) : source_(std::move(source)) {}
    std::optional<base::runtime::Chunk> next() override { return source_ ? source_->next() : std::nullopt; }

private:
    std::shared_ptr<base::runtime::Source> source_;
};

// Widens the buffered variant to the full one, so that the digest methods can open their data
// through dataAsSource.
NewPartition::Blob asBlob(const NewPartition::BufferedBlob& blob) {
    return std::visit([](const auto& b) -> NewPartition::Blob { return b; }, blob);
}

// The records of the input, prepared with at most `parallelism` in flight and handed on in input order. The input
// is pulled only while the window has room.
class PreparedPartitions final : public PublishPartitionSource {
public:
    using Prepare = std::function<Future<PublishPartition>(const NewPartition&)>;

    PreparedPartitions(std::shared_ptr<NewPartitionSource> input, Prepare prepare, std::size_t parallelism,
                       base::runtime::Clock& clock)
        : input_(std::move(input)), prepare_(std::move(prepare)), parallelism_(parallelism), clock_(clock) {}

    // Fills the window, then waits for its oldest record alone. A later record that is ready
    // sooner stays in the window until its turn, which keeps the output in input order.
    Pull pull(std::optional<base::runtime::SteadyTime> deadline, std::optional<PublishPartition>& out) override {
        while (!inputEnded_ && window_.size() < parallelism_) {
            auto next = input_->next();
            if (!next) {
                inputEnded_ = true;
                break;
            }
            try {
                // Starts the work, uploads included, without waiting for it; up to parallelism_
                // records progress while the front one is awaited.
                window_.push_back(prepare_(*next));
            } catch (...) {
                // A record refused at once, for example for an unknown layer or a missing file,
                // takes its place in the window as a failed future. Records before it are still
                // delivered first.
                window_.push_back(Future<PublishPartition>::failed(std::current_exception()));
            }
        }
        // With room for at least one record, the window can be empty here only after the input
        // ended.
        if (window_.empty()) return Pull::Ended;
        const auto& front = window_.front();
        // Without a deadline, or with the front record ready, the code goes straight to the get
        // below, which blocks if it must.
        if (deadline && !front.isReady()) {
            const auto now = clock_.now();
            // On a timeout the record stays at the front and out is untouched, so the next pull
            // waits for the same record again.
            if (*deadline <= now) return Pull::TimedOut;
            try {
                // Used for its wait only; the value is fetched again below.
                front.get(*deadline - now, clock_);
            } catch (const base::runtime::TimeoutException&) {
                return Pull::TimedOut;
            } catch (...) {
                // the failure is thrown below
            }
        }
        // Has to come before pop_front, since front refers to the element being removed. A failed
        // record throws here and stays in the window, so a further pull throws the same failure.
        out = front.get();
        window_.pop_front();
        return Pull::Element;
    }

private:
    std::shared_ptr<NewPartitionSource> input_;
    Prepare prepare_;
    std::size_t parallelism_;
    base::runtime::Clock& clock_;
    // Records in preparation or ready, oldest first.
    std::deque<Future<PublishPartition>> window_;
    bool inputEnded_ = false;
};

}  // namespace

WriteEngineImpl::WriteEngineImpl(zri::ZRI zri, std::shared_ptr<facade::PublishApi> publishApi,
                                 std::shared_ptr<facade::PublishApi> streamPublishApi, WriteVolumes blobstoreApis,
                                 std::shared_ptr<BlobIdGenerator> blobIdGenerator, DataEngineExt& clientExt,
                                 Settings settings)
    : zri_(std::move(zri)),
      publishApi_(std::move(publishApi)),
      streamPublishApi_(std::move(streamPublishApi)),
      blobstoreApis_(std::move(blobstoreApis)),
      blobIdGenerator_(std::move(blobIdGenerator)),
      clientExt_(clientExt),
      settings_(std::move(settings)) {}

// An unknown layer is thrown from the call, before a payload is opened or a request is sent. The
// reference is good for the engine's lifetime, as the engine holds the volumes.
blobstore::WriteBlobstore& WriteEngineImpl::getBlobstoreApi(const std::string& layer) const {
    auto found = blobstoreApis_.find(layer);
    if (found == blobstoreApis_.end()) {
        throw std::invalid_argument("Layer [" + layer + "] was not found in catalog configuration for catalog " +
                                    zri_.toString());
    }
    return *found->second;
}

// Opens a payload of whatever kind as one pull source. Caller sources and input streams are
// consumed by it, while byte arrays are copied and files are opened by path.
base::runtime::SourcePtr WriteEngineImpl::dataAsSource(const NewPartition::Blob& blob) {
    if (const auto* source = std::get_if<NewPartition::SourceBlob>(&blob)) {
        return std::make_unique<SharedSource>(source->source);
    }
    if (const auto* stream = std::get_if<NewPartition::InputStreamData>(&blob)) {
        return std::make_unique<InputStreamSource>(stream->stream, ChunkSize);
    }
    if (const auto* bytes = std::get_if<NewPartition::ByteArrayData>(&blob)) {
        std::vector<base::runtime::Chunk> chunks;
        // Absent bytes become one empty chunk, so the payload is written as empty and not refused.
        chunks.push_back(bytes->bytes ? *bytes->bytes : base::runtime::Chunk());
        return std::make_unique<base::runtime::MemorySource>(std::move(chunks));
    }
    const auto& file = std::get<NewPartition::FileBlob>(blob).file;
    std::error_code ec;
    // The overload with an error code does not throw: a path whose state cannot be read counts as
    // not found and gets the message below.
    if (!std::filesystem::exists(file, ec)) {
        throw std::invalid_argument("requirement failed: data file must exist, [" + base::fs::utf8FromPath(file) +
                                    "] not found");
    }
    return std::make_unique<base::runtime::FileSource>(file, ChunkSize);
}

Future<facade::CommitPartition> WriteEngineImpl::put(const NewPartition& partition, EncoderPtr encoder) {
    // The missing custom handle makes createNewPartition ask the generator for one.
    return createNewPartition(partition, std::nullopt, std::move(encoder));
}

Future<facade::CommitPartition> WriteEngineImpl::createNewPartition(const NewPartition& given,
                                                                    const std::optional<std::string>& customDataHandle,
                                                                    EncoderPtr encoder) {
    // All that follows uses the encoded partition, so the layer, the generated handle and the
    // record match what is uploaded.
    const NewPartition partition = encoder ? encoder->encode(given) : given;
    auto& volume = getBlobstoreApi(partition.layer);
    // A handle given by the caller wins, and the generator is then not asked.
    const std::string handle = customDataHandle ? *customDataHandle : blobIdGenerator_->generateBlobId(partition);
    // The cheap test comes first so that the message text is put together only for a handle that
    // fails it.
    if (!client::model::ApiValidator::validDataHandle(handle)) {
        client::model::ApiValidator::validateDataHandle(
            handle, " for layer [" + partition.layer + "] and partition [" + partition.partition + "].");
    }
    // Opened last: a refused layer or handle leaves a stream or source unread.
    auto data = dataAsSource(partition.data);
    // The record is made where the upload ends: no hop through the executor before its waiter wakes.
    return volume.putBlob(handle, std::move(data), !settings_.forceRawData)
        .map([partition, handle](const blobstore::BlobMetadata& stored) {
            facade::CommitPartition commit;
            commit.partition = partition.partition;
            commit.layer = partition.layer;
            commit.dataHandle = handle;
            // What the caller stated takes precedence and the volume's own figures fill the gaps.
            // A partition that states a data size of 100 is committed with 100 even if the volume
            // reports 120.
            commit.checksum = partition.checksum ? partition.checksum : stored.checksum;
            commit.crc = partition.crc ? partition.crc : stored.crc;
            commit.dataSize = partition.dataSize ? partition.dataSize : stored.size;
            commit.compressedDataSize =
                partition.compressedDataSize ? partition.compressedDataSize : stored.compressedSize;
            commit.timestamp = partition.timestamp;
            commit.fields = partition.fields;
            commit.metadata = partition.metadata;
            return commit;
        });
}

Future<Unit> WriteEngineImpl::publish(std::shared_ptr<NewPartitionSource> partitions, EncoderPtr encoder) {
    // Nothing is read from the input here; records are prepared when the publish interface pulls.
    // The lambda captures this, so the engine has to stay alive until the publish is done.
    auto prepared = std::make_shared<PreparedPartitions>(
        std::move(partitions),
        [this, encoder](const NewPartition& partition) { return preparePublishPartition(partition, encoder); },
        PublishParallelism, clientExt_.clientExecutionContext().clock());
    return streamPublishApi_->publish(std::move(prepared));
}

Future<PublishPartition> WriteEngineImpl::preparePublishPartition(const NewPartition& given,
                                                                  const EncoderPtr& encoder) {
    // Every payload kind goes through the encoder: one it cannot convert is refused there, never sent as it is.
    const NewPartition partition = encoder ? encoder->encode(given) : given;
    auto& executor = clientExt_.clientExecutionContext().executionContext();
    // The limit is exclusive: if it is 1,024,000 bytes, a buffered payload of 1,023,999 goes
    // inline and one of 1,024,000 is uploaded. A payload that is not buffered is uploaded whatever
    // its size, and the limit is not looked up for it.
    if (auto buffered = facade::newpartition::asBuffered(partition.data);
        buffered && facade::newpartition::size(*buffered) < clientExt_.maxEmbeddedPayloadSizeForStreamLayer()) {
        return adjustEmbeddedPartitionFields(partition, *buffered)
            .map([](const facade::StreamPublishPartition& inline_) { return PublishPartition(inline_); }, executor);
    }
    // No encoder is passed because the partition is already encoded; passing it would encode the
    // payload twice.
    return put(partition, nullptr)
        .map([](const facade::CommitPartition& commit) { return PublishPartition(commit); }, executor);
}

Future<facade::StreamPublishPartition> WriteEngineImpl::adjustEmbeddedPartitionFields(
    const NewPartition& partition, const NewPartition::BufferedBlob& data) {
    auto& executor = clientExt_.clientExecutionContext().executionContext();
    const std::string layer = partition.layer;
    // The crc is computed first and the checksum starts from its result, so the two passes over
    // the payload run one after the other. Partition and data are captured by value because both
    // passes outlive this call.
    return blobCrc(layer, data)
        .flatMap(
            [this, partition, data, layer, &executor](const std::optional<std::string>& crc) {
                return blobChecksum(layer, data)
                    .map(
                        [partition, data, crc](const std::optional<std::string>& checksum) {
                            facade::StreamPublishPartition record;
                            record.partition = partition.partition;
                            record.layer = partition.layer;
                            record.data = facade::newpartition::toByteArray(data);
                            // Values stated in the partition win. The computed ones fill the gaps,
                            // though both passes run in either case.
                            record.checksum = partition.checksum ? partition.checksum : checksum;
                            record.crc = partition.crc ? partition.crc : crc;
                            // Sizes are passed on as stated, without the measured fallback that an
                            // uploaded partition gets from its volume.
                            record.dataSize = partition.dataSize;
                            record.compressedDataSize = partition.compressedDataSize;
                            record.timestamp = partition.timestamp;
                            return record;
                        },
                        executor);
            },
            executor);
}

Future<std::optional<std::string>> WriteEngineImpl::blobChecksum(const std::string& layer,
                                                                 const NewPartition::BufferedBlob& blob) {
    const auto& digest = getBlobstoreApi(layer).digest();
    // A volume without a digest algorithm needs no pass over the payload, and the record then has
    // just the checksum the partition states, if any.
    if (!digest) return Future<std::optional<std::string>>::ready(std::nullopt);
    return computeChecksum(blob, *digest).map([](const std::string& value) {
        return std::optional<std::string>(value);
    });
}

Future<std::optional<std::string>> WriteEngineImpl::blobCrc(const std::string& layer,
                                                            const NewPartition::BufferedBlob& blob) {
    const auto& crc = getBlobstoreApi(layer).crc();
    // As for the checksum: no algorithm, no pass.
    if (!crc) return Future<std::optional<std::string>>::ready(std::nullopt);
    return computeCrc(blob, *crc).map([](const std::string& value) { return std::optional<std::string>(value); });
}

// An unknown layer fails in getBlobstoreApi with its own message; a layer of another kind fails at
// the cast.
blobstore::objectstore::ObjectStoreWriteVolume& WriteEngineImpl::objectVolumeOf(const std::string& layerId) const {
    auto* volume = dynamic_cast<blobstore::objectstore::ObjectStoreWriteVolume*>(&getBlobstoreApi(layerId));
    if (!volume) throw UnsupportedOperationException();
    return *volume;
}

Future<Unit> WriteEngineImpl::uploadObject2(const std::string& layerId, const std::string& key,
                                            const NewPartition::Blob& blob,
                                            const std::optional<std::string>& contentType,
                                            const std::optional<model::ContentEncoding>& contentEncoding) {
    // Resolved before the payload is opened, so a wrong layer does not consume the caller's
    // stream.
    auto& volume = objectVolumeOf(layerId);
    auto data = dataAsSource(blob);
    // An absent encoding compares unequal to gzip, so the flag is then false.
    return volume.putObjectStoreBlob(key, std::move(data), contentType,
                                     contentEncoding == model::ContentEncoding::gzip);
}

Future<Unit> WriteEngineImpl::copyObject(const std::string& layerId, const std::string& key,
                                         const std::string& sourceKey) {
    // The target key goes first, the source key second.
    return objectVolumeOf(layerId).copyObjectStoreBlob(key, sourceKey);
}

Future<Unit> WriteEngineImpl::deleteObject(const std::string& layerId, const std::string& key) {
    return objectVolumeOf(layerId).deleteObjectStoreBlob(key);
}

namespace {

// Sends a feature stream in collections of `batchSize`, at most `parallelism` unanswered at once, and consumes the
// answers in input order. Driven from the callbacks of the answers: the input is pulled only while the window has
// room, and the result completes once the input ended and every collection was answered, or with the first failure
// in input order once the collections already sent are answered (later ones are then no longer sent).
class FeatureBatchUpload final : public std::enable_shared_from_this<FeatureBatchUpload> {
public:
    FeatureBatchUpload(std::shared_ptr<facade::PublishApi> publishApi, std::string layer,
                       std::shared_ptr<FeatureSource> features, std::size_t batchSize, std::size_t parallelism,
                       base::runtime::Executor& executor)
        : publishApi_(std::move(publishApi)),
          layer_(std::move(layer)),
          features_(std::move(features)),
          batchSize_(batchSize),
          parallelism_(parallelism),
          executor_(executor) {}

    // The object must be held by a shared_ptr, since pump calls shared_from_this. The pending
    // callbacks then keep it alive after the caller drops its pointer.
    Future<Unit> start() {
        auto result = done_.future();
        pump();
        return result;
    }

private:
    // One thread pumps at a time; a call that finds another pumping asks it to look again. The input is pulled and
    // the collections are sent without holding the lock.
    void pump() {
        std::unique_lock lock(mutex_);
        if (finished_ || pumping_) {
            // Leaves a note for the thread that is pumping, which looks once more before it stops.
            // After the finish the note has no effect.
            again_ = true;
            return;
        }
        pumping_ = true;
        do {
            // Cleared before the window is examined, so an answer that arrives during this round
            // sets it again and is not missed.
            again_ = false;
            // Answers are taken from the front only. If the first is pending and the second is
            // done, the second keeps its slot until the first is answered, which makes the first
            // failure in input order the one reported.
            while (!window_.empty() && window_.front().isReady()) {
                auto error = window_.front().error();
                window_.pop_front();
                if (error && !failure_) failure_ = error;
            }
            while (!failure_ && !inputEnded_ && window_.size() < parallelism_) {
                // Pulling features can block, and the callbacks of answers need this mutex. While
                // it is free they find pumping_ set and just leave their note.
                lock.unlock();
                std::vector<geojson::Feature> batch;
                std::exception_ptr failure;
                try {
                    while (batch.size() < batchSize_) {
                        auto next = features_->next();
                        if (!next) {
                            // Written without the lock, which is sound because only the pumping
                            // thread uses this flag and the role passes on under the mutex.
                            inputEnded_ = true;
                            break;
                        }
                        batch.push_back(std::move(*next));
                    }
                } catch (...) {
                    // Held in a local until the lock is back, as failure_ is touched under the
                    // lock.
                    failure = std::current_exception();
                }
                lock.lock();
                if (failure) {
                    // The features collected for this batch are dropped and not sent.
                    failure_ = failure;
                    break;
                }
                // Happens when the input ends on a batch boundary: 200 features in batches of 100
                // give two collections and then an empty one, which is not sent. With 250 the last
                // collection has 50.
                if (batch.empty()) break;
                lock.unlock();
                geojson::FeatureCollection collection;
                collection.type = "FeatureCollection";
                collection.features = std::move(batch);
                Future<geojson::FeatureCollection> answer;
                try {
                    answer = publishApi_->putFeatureCollection(layer_, collection);
                } catch (...) {
                    // A call that throws is recorded as a failed answer, so it is reported in its
                    // place after the earlier ones.
                    answer = Future<geojson::FeatureCollection>::failed(std::current_exception());
                }
                lock.lock();
                // Queued before the callback is registered, so the pump that the callback triggers
                // finds the answer in the window.
                window_.push_back(answer);
                lock.unlock();
                // Registered without the lock because the callback may run at once on this thread,
                // and pump would then lock the same mutex a second time.
                answer.onComplete([self = shared_from_this()](const auto&) { self->pump(); }, executor_);
                lock.lock();
            }
            if (failure_) {
                // Nothing more is sent; the answers still out are awaited, so no request outlives the upload.
                std::erase_if(window_, [](const Future<geojson::FeatureCollection>& f) { return f.isReady(); });
                // The remaining answers are not examined for errors, since the failure to report
                // is already fixed. If some are still out, their callbacks pump again and the last
                // one gets here.
                if (window_.empty()) return finish(lock, failure_);
            } else if (inputEnded_ && window_.empty()) {
                return finish(lock, nullptr);
            }
        } while (again_);
        // Reset under the same lock that again_ was checked under, so a callback arriving later
        // pumps by itself and no wake-up is lost.
        pumping_ = false;
    }

    // Takes over the caller's lock and releases it before the promise completes, so that whatever
    // waits on the result does not run with the mutex held.
    void finish(std::unique_lock<std::mutex>& lock, std::exception_ptr error) {
        finished_ = true;
        pumping_ = false;
        window_.clear();
        lock.unlock();
        if (error) {
            done_.setException(error);
        } else {
            done_.setValue(Unit{});
        }
    }

    std::shared_ptr<facade::PublishApi> publishApi_;
    std::string layer_;
    std::shared_ptr<FeatureSource> features_;
    std::size_t batchSize_;
    std::size_t parallelism_;
    base::runtime::Executor& executor_;
    base::runtime::Promise<Unit> done_;
    std::mutex mutex_;
    // Collections sent and not yet accounted for, in input order; its size is what parallelism_
    // limits.
    std::deque<Future<geojson::FeatureCollection>> window_;
    // The first failure in input order (of an answer, or of the input); the result completes with it.
    std::exception_ptr failure_;
    bool inputEnded_ = false;
    bool finished_ = false;
    bool pumping_ = false;
    bool again_ = false;
};

}  // namespace

Future<Unit> WriteEngineImpl::uploadIMLFeaturesAsSource(const std::string& layer,
                                                        std::shared_ptr<FeatureSource> features,
                                                        std::optional<std::int64_t> batchSize) {
    const std::int64_t size = batchSize.value_or(DefaultFeatureBatchSize);
    // A size of 0 would build empty batches without ever reaching the end of the input, and the
    // result would never complete; a negative one would turn into a huge unsigned size.
    if (size < 1) {
        throw std::invalid_argument("requirement failed: the batch size must be at least 1, found [" +
                                    std::to_string(size) + "]");
    }
    // A null source is treated as an empty one: no request is sent and the upload succeeds.
    if (!features) features = std::make_shared<FeatureList>(std::vector<geojson::Feature>{});
    auto upload = std::make_shared<FeatureBatchUpload>(publishApi_, layer, std::move(features),
                                                       static_cast<std::size_t>(size), FeatureBatchParallelism,
                                                       clientExt_.clientExecutionContext().executionContext());
    // The local pointer ends here; the callbacks of unanswered collections hold the upload from
    // then on.
    return upload->start();
}

Future<geojson::FeatureCollection> WriteEngineImpl::uploadIMLFeatureModificationList(
    const std::string& layer, const geojson::FeatureModificationList& featureModificationList) {
    return publishApi_->postFeatureModifications(layer, featureModificationList, true);
}

namespace {

// Runs the payload through the flow on the blocking pool, dropping the bytes, and takes the flow's value.
Future<std::string> calculate(const ClientExecutionContext& context, const DigestFlow& flow,
                              base::runtime::SourcePtr data, const char* missing) {
    // Shared with the task below, so the source and its value survive the return of this function.
    auto run = std::make_shared<StageRun<std::optional<std::string>>>(flow.run(std::move(data)));
    return base::runtime::async(context.ioExecutionContext(), [run, missing] {
        // The value comes from the bytes passing through the flow, so the source has to be drained
        // before the value is asked for. Both steps can block, hence the I/O pool.
        base::runtime::drain(*run->source);
        const auto value = run->value.get();
        // The message pointer is read later, on the pool, so callers must pass text that lives
        // that long, as the string literals below do.
        if (!value) throw DataClientRetriableException(std::string(missing));
        return *value;
    });
}

}  // namespace

Future<std::string> WriteEngineImpl::computeChecksum(const NewPartition::BufferedBlob& blob,
                                                     const std::string& algorithm) {
    // Opens a source of its own for this pass; the blob itself is left as it is, so the crc pass
    // and the record can use the same payload.
    auto data = dataAsSource(asBlob(blob));
    return calculate(clientExt_.clientExecutionContext(), DigestCalculationStage::digest(algorithm), std::move(data),
                     "Unexpected error, no digest returned by algorithm");
}

Future<std::string> WriteEngineImpl::computeCrc(const NewPartition::BufferedBlob& blob, const std::string& algorithm) {
    // Differs from computeChecksum in the stage and the message; a crc that the flow does not
    // deliver fails the future as retriable.
    auto data = dataAsSource(asBlob(blob));
    return calculate(clientExt_.clientExecutionContext(), DigestCalculationStage::crc(algorithm), std::move(data),
                     "Unexpected error, no crc returned by algorithm");
}

}  // namespace ostrel::platform::data::client::engine
