#include "platform/data/client/engine/WriteEngine.h"

#include <deque>
#include <filesystem>
#include <stdexcept>

#include "platform/data/client/DataClientException.h"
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
        if (ended_ || !in_) return std::nullopt;
        base::runtime::Chunk chunk(size_);
        in_->read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(size_));
        const auto got = static_cast<std::size_t>(in_->gcount());
        if (in_->bad()) throw std::ios_base::failure("failed to read the partition's input stream");
        if (got < size_) ended_ = true;
        if (got == 0) return std::nullopt;
        chunk.resize(got);
        return chunk;
    }

private:
    std::shared_ptr<std::istream> in_;
    std::size_t size_;
    bool ended_ = false;
};

// A caller's shared source, pulled through.
class SharedSource final : public base::runtime::Source {
public:
    explicit SharedSource(std::shared_ptr<base::runtime::Source> source) : source_(std::move(source)) {}
    std::optional<base::runtime::Chunk> next() override { return source_ ? source_->next() : std::nullopt; }

private:
    std::shared_ptr<base::runtime::Source> source_;
};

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

    Pull pull(std::optional<base::runtime::SteadyTime> deadline, std::optional<PublishPartition>& out) override {
        while (!inputEnded_ && window_.size() < parallelism_) {
            auto next = input_->next();
            if (!next) {
                inputEnded_ = true;
                break;
            }
            try {
                window_.push_back(prepare_(*next));
            } catch (...) {
                window_.push_back(Future<PublishPartition>::failed(std::current_exception()));
            }
        }
        if (window_.empty()) return Pull::Ended;
        const auto& front = window_.front();
        if (deadline && !front.isReady()) {
            const auto now = clock_.now();
            if (*deadline <= now) return Pull::TimedOut;
            try {
                front.get(*deadline - now, clock_);
            } catch (const base::runtime::TimeoutException&) {
                return Pull::TimedOut;
            } catch (...) {
                // the failure is thrown below
            }
        }
        out = front.get();
        window_.pop_front();
        return Pull::Element;
    }

private:
    std::shared_ptr<NewPartitionSource> input_;
    Prepare prepare_;
    std::size_t parallelism_;
    base::runtime::Clock& clock_;
    std::deque<Future<PublishPartition>> window_;
    bool inputEnded_ = false;
};

}  // namespace

std::optional<NewPartition> NewPartitionList::next() {
    if (index_ >= partitions_.size()) return std::nullopt;
    return partitions_[index_++];
}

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

blobstore::WriteBlobstore& WriteEngineImpl::getBlobstoreApi(const std::string& layer) const {
    auto found = blobstoreApis_.find(layer);
    if (found == blobstoreApis_.end()) {
        throw std::invalid_argument("Layer [" + layer + "] was not found in catalog configuration for catalog " +
                                    zri_.toString());
    }
    return *found->second;
}

base::runtime::SourcePtr WriteEngineImpl::dataAsSource(const NewPartition::Blob& blob) {
    if (const auto* source = std::get_if<NewPartition::SourceBlob>(&blob)) {
        return std::make_unique<SharedSource>(source->source);
    }
    if (const auto* stream = std::get_if<NewPartition::InputStreamData>(&blob)) {
        return std::make_unique<InputStreamSource>(stream->stream, ChunkSize);
    }
    if (const auto* bytes = std::get_if<NewPartition::ByteArrayData>(&blob)) {
        std::vector<base::runtime::Chunk> chunks;
        chunks.push_back(bytes->bytes ? *bytes->bytes : base::runtime::Chunk());
        return std::make_unique<base::runtime::MemorySource>(std::move(chunks));
    }
    const auto& file = std::get<NewPartition::FileBlob>(blob).file;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        throw std::invalid_argument("requirement failed: data file must exist, [" + file.string() + "] not found");
    }
    return std::make_unique<base::runtime::FileSource>(file, ChunkSize);
}

Future<facade::CommitPartition> WriteEngineImpl::put(const NewPartition& partition, EncoderPtr encoder) {
    return createNewPartition(partition, std::nullopt, std::move(encoder));
}

Future<facade::CommitPartition> WriteEngineImpl::createNewPartition(const NewPartition& given,
                                                                    const std::optional<std::string>& customDataHandle,
                                                                    EncoderPtr encoder) {
    const NewPartition partition = encoder ? encoder->encode(given) : given;
    auto& volume = getBlobstoreApi(partition.layer);
    const std::string handle = customDataHandle ? *customDataHandle : blobIdGenerator_->generateBlobId(partition);
    client::model::ApiValidator::validateDataHandle(
        handle, " for layer [" + partition.layer + "] and partition [" + partition.partition + "].");
    auto data = dataAsSource(partition.data);
    return volume.putBlob(handle, std::move(data), !settings_.forceRawData)
        .map(
            [partition, handle](const blobstore::BlobMetadata& stored) {
                facade::CommitPartition commit;
                commit.partition = partition.partition;
                commit.layer = partition.layer;
                commit.dataHandle = handle;
                commit.checksum = partition.checksum ? partition.checksum : stored.checksum;
                commit.crc = partition.crc ? partition.crc : stored.crc;
                commit.dataSize = partition.dataSize ? partition.dataSize : stored.size;
                commit.compressedDataSize =
                    partition.compressedDataSize ? partition.compressedDataSize : stored.compressedSize;
                commit.timestamp = partition.timestamp;
                commit.fields = partition.fields;
                commit.metadata = partition.metadata;
                return commit;
            },
            clientExt_.clientExecutionContext().executionContext());
}

Future<Unit> WriteEngineImpl::publish(std::shared_ptr<NewPartitionSource> partitions, EncoderPtr encoder) {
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
    if (auto buffered = facade::newpartition::asBuffered(partition.data);
        buffered && facade::newpartition::size(*buffered) < clientExt_.maxEmbeddedPayloadSizeForStreamLayer()) {
        return adjustEmbeddedPartitionFields(partition, *buffered)
            .map([](const facade::StreamPublishPartition& inline_) { return PublishPartition(inline_); }, executor);
    }
    return put(partition, nullptr)
        .map([](const facade::CommitPartition& commit) { return PublishPartition(commit); }, executor);
}

Future<facade::StreamPublishPartition> WriteEngineImpl::adjustEmbeddedPartitionFields(
    const NewPartition& partition, const NewPartition::BufferedBlob& data) {
    auto& executor = clientExt_.clientExecutionContext().executionContext();
    const std::string layer = partition.layer;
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
                            record.checksum = partition.checksum ? partition.checksum : checksum;
                            record.crc = partition.crc ? partition.crc : crc;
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
    if (!digest) return Future<std::optional<std::string>>::ready(std::nullopt);
    return computeChecksum(blob, *digest).map([](const std::string& value) {
        return std::optional<std::string>(value);
    });
}

Future<std::optional<std::string>> WriteEngineImpl::blobCrc(const std::string& layer,
                                                            const NewPartition::BufferedBlob& blob) {
    const auto& crc = getBlobstoreApi(layer).crc();
    if (!crc) return Future<std::optional<std::string>>::ready(std::nullopt);
    return computeCrc(blob, *crc).map([](const std::string& value) { return std::optional<std::string>(value); });
}

namespace {

// Runs the payload through the flow on the blocking pool, dropping the bytes, and takes the flow's value.
Future<std::string> calculate(const ClientExecutionContext& context, const DigestFlow& flow,
                              base::runtime::SourcePtr data, const char* missing) {
    auto run = std::make_shared<StageRun<std::optional<std::string>>>(flow.run(std::move(data)));
    return base::runtime::async(context.ioExecutionContext(), [run, missing] {
        base::runtime::drain(*run->source);
        const auto value = run->value.get();
        if (!value) throw DataClientRetriableException(std::string(missing));
        return *value;
    });
}

}  // namespace

Future<std::string> WriteEngineImpl::computeChecksum(const NewPartition::BufferedBlob& blob,
                                                     const std::string& algorithm) {
    auto data = dataAsSource(asBlob(blob));
    return calculate(clientExt_.clientExecutionContext(), DigestCalculationStage::digest(algorithm), std::move(data),
                     "Unexpected error, no digest returned by algorithm");
}

Future<std::string> WriteEngineImpl::computeCrc(const NewPartition::BufferedBlob& blob, const std::string& algorithm) {
    auto data = dataAsSource(asBlob(blob));
    return calculate(clientExt_.clientExecutionContext(), DigestCalculationStage::crc(algorithm), std::move(data),
                     "Unexpected error, no crc returned by algorithm");
}

}  // namespace ostrel::platform::data::client::engine
