/*
 * Serves reads for one catalog: partition payloads, object-store objects and map features. A
 * partition read first refuses a deleted partition, then takes the payload out of the stream
 * message if it is embedded there, and otherwise finds the data handle and asks the layer's volume
 * for the blob. Both partition reads share these steps; they differ in whether the chunks are
 * joined on the blocking pool or handed on as a stream, with decoding added last. Object reads
 * skip the partition steps but need a volume of the object-store kind. Feature exports go to the
 * query interface, one page per pull.
 */
#include "platform/data/client/engine/ReadEngine.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "platform/data/client/DataClientException.h"
#include "platform/data/client/engine/DataEngine.h"

namespace ostrel::platform::data::client::engine {

namespace {

using service::stream::StreamEmbeddedPartitionMessage;
using service::stream::StreamPartitionMessage;
using service::stream::StreamReferencedPartitionMessage;

// The part of an embedded payload that `range` names, with the meaning ranges have for downloads: an inclusive end,
// cut at the payload's end.
Bytes slice(const Bytes& payload, const client::model::ByteRange& range) {
    // A range of all bytes has no bounds to cut by, so the payload is copied whole.
    if (range.isAllBytes()) return payload;
    const auto size = static_cast<std::int64_t>(payload.size());
    // A start past the payload is pulled back to its size: for 10 bytes and a start of 12, start
    // and end are both 10 and the result is empty.
    const std::int64_t start = std::min(range.start(), size);
    std::int64_t end = size;
    // The range's end is inclusive and the iterator's is not, hence the + 1. On a 10-byte payload,
    // 2 to 5 gives [2, 6), four bytes; 4 to 20 gives [4, 10), six bytes.
    if (auto last = range.end()) end = std::min(size, *last + 1);
    // Also catches an end before the start, which would otherwise build the vector from a reversed
    // iterator pair.
    if (end <= start) return {};
    return Bytes(payload.begin() + start, payload.begin() + end);
}

// Throws in the caller's thread instead of failing a future, so it has to run before a handle is
// looked up or a volume is asked.
void requireNotDeleted(const StoredPartition& partition) {
    if (converters::isDeleted(partition)) {
        throw DataClientException("DataEngine could not retrieve data for deleted partition: " +
                                  converters::toString(partition));
    }
}

// The embedded payload of a stream message that carries one.
const StreamEmbeddedPartitionMessage* embedded(const StoredPartition& partition) {
    // The result points into the message the partition holds, so it must not be used after that
    // partition is gone. Any other kind of partition, or a stream message without embedded data,
    // gives nullptr.
    if (const auto* message = std::get_if<std::shared_ptr<const StreamPartitionMessage>>(&partition)) {
        return dynamic_cast<const StreamEmbeddedPartitionMessage*>(message->get());
    }
    return nullptr;
}

// The data handle of a partition whose payload is stored in a volume.
std::string dataHandleOf(const StoredPartition& partition) {
    if (const auto* listed = std::get_if<client::model::ReferencePartition>(&partition)) return listed->dataHandle;
    if (const auto* index = std::get_if<facade::IndexPartition>(&partition)) return index->dataHandle;
    // std::get throws std::bad_variant_access for a partition that is none of the three kinds
    // tried here. getData has already answered embedded messages, so what is expected here is a
    // referenced one.
    const auto& message = std::get<std::shared_ptr<const StreamPartitionMessage>>(partition);
    if (const auto* referenced = dynamic_cast<const StreamReferencedPartitionMessage*>(message.get())) {
        return referenced->dataHandle();
    }
    throw std::invalid_argument("no match for partition " + converters::toString(partition));
}

// An empty slice is still passed on as one chunk of length zero, not as a source without chunks.
ByteSource singleChunk(Bytes bytes) {
    std::vector<base::runtime::Chunk> chunks;
    chunks.push_back(std::move(bytes));
    return std::make_shared<base::runtime::MemorySource>(std::move(chunks));
}

ByteSource sourceOf(const blobstore::Blob& blob) {
    return ByteSource(blob.source->takeSource());
}

// Joins every chunk of the payload into one, decodes it and gives the decoded bytes as its single chunk. A payload
// stream without any chunk fails the stream.
class DecodingSource final : public base::runtime::Source {
public:
    // The partition is kept as a copy because the stream is pulled after the call that made it has
    // returned.
    DecodingSource(ByteSource upstream, StoredPartition partition, DecoderPtr decoder)
        : upstream_(std::move(upstream)), partition_(std::move(partition)), decoder_(std::move(decoder)) {}

    std::optional<base::runtime::Chunk> next() override {
        if (done_) return std::nullopt;
        // Set before the first pull: if the upstream or the decoder throws, a further call reports
        // the end and does not decode a half-read payload.
        done_ = true;
        // The optional tells a stream without chunks, which fails, from one whose chunks are
        // empty, which is decoded.
        std::optional<Bytes> joined;
        while (auto chunk = upstream_->next()) {
            if (!joined) {
                // The first chunk is moved, so a payload that arrives in one piece is not copied.
                joined = std::move(*chunk);
            } else {
                joined->insert(joined->end(), chunk->begin(), chunk->end());
            }
        }
        if (!joined) {
            throw DataClientException("the payload of partition " + converters::toString(partition_) +
                                      " ended without any data to decode");
        }
        return decoder_->decode(partition_, *joined);
    }

private:
    ByteSource upstream_;
    StoredPartition partition_;
    DecoderPtr decoder_;
    bool done_ = false;
};

// Pages of the layer's features, asked for one at a time from the empty token on, until a page has no next token. A
// next token that names a page already read fails the export, which would otherwise never end.
class FeatureExport final : public FeaturePageSource {
public:
    FeatureExport(std::shared_ptr<facade::QueryApi> queryApi, std::string layer, std::int32_t limit)
        : queryApi_(std::move(queryApi)), layer_(std::move(layer)), limit_(limit) {}

    std::optional<std::vector<geojson::Feature>> next() override {
        if (!token_) return std::nullopt;
        // Each token is recorded before its page is requested. If the pages lead from the initial
        // token to a, then b, then a again, the fourth call fails here without a request.
        if (!followedTokens_.insert(*token_).second) {
            throw DataClientNonRetriableException("The feature export of layer " + layer_ +
                                                  " failed: the next page token " + *token_ +
                                                  " names a page already read");
        }
        // Blocks the pulling thread until the page arrives; a failed request is thrown from here.
        auto page =
            queryApi_->getFeatureCollectionByIterate(layer_, *token_, {}, limit_, std::nullopt, std::nullopt).get();
        // The last page leaves no token, yet its features are still returned; the end is reported
        // by the following call.
        token_ = page.nextPageToken;
        // A page without features gives an empty list, which does not mean the end of the export.
        return page.features.value_or(std::vector<geojson::Feature>{});
    }

private:
    std::shared_ptr<facade::QueryApi> queryApi_;
    std::string layer_;
    std::int32_t limit_;
    // Holds a value from the start so that the first call sends a request; nullopt later marks the
    // end.
    std::optional<std::string> token_ = std::string();
    std::set<std::string> followedTokens_;
};

}  // namespace

ReadEngineImpl::ReadEngineImpl(std::shared_ptr<facade::QueryApi> queryApi, ReadVolumes blobstoreApis,
                               DataEngineExt& clientExt, Settings settings)
    : queryApi_(std::move(queryApi)),
      blobstoreApis_(std::move(blobstoreApis)),
      clientExt_(clientExt),
      settings_(std::move(settings)) {}

base::runtime::Executor& ReadEngineImpl::executionContext() {
    return clientExt_.clientExecutionContext().executionContext();
}

// An explicit argument wins over the settings. With forceRawData on and no argument the result is
// false, so the volume is asked for the stored bytes.
bool ReadEngineImpl::decompressionFlag(std::optional<bool> applyDecompression) const {
    return applyDecompression.value_or(!settings_.forceRawData);
}

// The reference stays valid as long as the engine, which holds the volumes and does not change the
// map after construction.
blobstore::ReadBlobstore& ReadEngineImpl::volumeOf(const std::string& layer) const {
    auto found = blobstoreApis_.find(layer);
    if (found == blobstoreApis_.end()) throw std::out_of_range("key not found: " + layer);
    return *found->second;
}

// An unknown layer fails first, in volumeOf; a known layer of another kind fails at the cast.
blobstore::objectstore::ObjectStoreReadVolume& ReadEngineImpl::objectVolumeOf(const std::string& layer) const {
    auto* volume = dynamic_cast<blobstore::objectstore::ObjectStoreReadVolume*>(&volumeOf(layer));
    if (!volume) throw UnsupportedOperationException();
    return *volume;
}

Future<ByteSource> ReadEngineImpl::getData(const StoredPartition& partition, const client::model::ByteRange& range,
                                           bool applyDecompression) {
    // Must come before the embedded case, or a deleted partition that carries a message would be
    // answered with data.
    requireNotDeleted(partition);
    if (const auto* message = embedded(partition))
        return Future<ByteSource>::ready(singleChunk(slice(message->data(), range)));
    // The volume cuts the range itself for a stored payload; slice is for embedded ones, where
    // applyDecompression has no effect.
    const std::string handle = dataHandleOf(partition);
    return volumeOf(converters::layerOf(partition))
        .getBlob(handle, range, applyDecompression)
        .map([](const blobstore::Blob& blob) { return sourceOf(blob); });
}

Future<Bytes> ReadEngineImpl::getDataAsBytes(const StoredPartition& partition, const client::model::ByteRange& range,
                                             DecoderPtr decoder, std::optional<bool> applyDecompression) {
    auto& executor = executionContext();
    // Partition and decoder are captured by value since the step can run after the caller's
    // references have ended.
    auto decodeIfNeeded = [partition, decoder](const Bytes& bytes) {
        return decoder ? decoder->decode(partition, bytes) : bytes;
    };
    // This shortcut bypasses getData and the blocking pool, so it has to repeat the deletion
    // check.
    if (const auto* message = embedded(partition)) {
        requireNotDeleted(partition);
        return Future<Bytes>::ready(slice(message->data(), range)).map(decodeIfNeeded, executor);
    }
    auto& io = clientExt_.clientExecutionContext().ioExecutionContext();
    return getData(partition, range, decompressionFlag(applyDecompression))
        .flatMap([&io](const ByteSource& source) {
            // readAll blocks while it pulls chunks, so it runs on the I/O pool, and decoding then
            // moves to the ordinary executor. Capturing the source keeps the stream alive until it
            // is read.
            return base::runtime::async(io, [source] { return base::runtime::readAll(*source); });
        })
        .map(decodeIfNeeded, executor);
}

Future<ByteSource> ReadEngineImpl::getDataAsSource(const StoredPartition& partition,
                                                   const client::model::ByteRange& range, DecoderPtr decoder,
                                                   std::optional<bool> applyDecompression) {
    auto data = getData(partition, range, decompressionFlag(applyDecompression));
    if (!decoder) return data;
    return data.map(
        [partition, decoder](const ByteSource& source) -> ByteSource {
            // Nothing is decoded yet: joining and decoding happen in the first pull, so their
            // failures appear there and not in the returned future.
            return std::make_shared<DecodingSource>(source, partition, decoder);
        },
        executionContext());
}

Future<ByteSource> ReadEngineImpl::getObjectDataAsSource2(const std::string& layer, const std::string& key,
                                                          bool applyDecompression,
                                                          const client::model::ByteRange& range) {
    return objectVolumeOf(layer).getBlob(key, range, applyDecompression).map([](const blobstore::Blob& blob) {
        return sourceOf(blob);
    });
}

Future<Bytes> ReadEngineImpl::getObjectDataAsBytes2(const std::string& layer, const std::string& key,
                                                    bool applyDecompression, const client::model::ByteRange& range) {
    auto& io = clientExt_.clientExecutionContext().ioExecutionContext();
    // The same split as in getDataAsBytes: the request completes first, then the blocking read
    // takes a thread of the I/O pool.
    return getObjectDataAsSource2(layer, key, applyDecompression, range).flatMap([&io](const ByteSource& source) {
        return base::runtime::async(io, [source] { return base::runtime::readAll(*source); });
    });
}

Future<client::model::ObjectMetadata> ReadEngineImpl::getObjectMetadata(const std::string& layer,
                                                                        const std::string& key) {
    return objectVolumeOf(layer).getMetadata(key);
}

ObjectListSource ReadEngineImpl::listObjects(const std::string& layer, const std::optional<std::string>& parent,
                                             bool deep, std::optional<std::int32_t> pageSize) {
    return ObjectListSource(objectVolumeOf(layer).list(parent, pageSize, deep));
}

std::shared_ptr<FeaturePageSource> ReadEngineImpl::exportIMLFeatures(const std::string& layer,
                                                                     std::optional<std::int32_t> batchSize) {
    // Sends no request and does not check the layer against the volumes; the first pull asks for
    // the first page.
    return std::make_shared<FeatureExport>(queryApi_, layer, batchSize.value_or(DefaultExportBatchSize));
}

}  // namespace ostrel::platform::data::client::engine
