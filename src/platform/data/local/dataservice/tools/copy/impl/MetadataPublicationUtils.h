#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "base/runtime/Executor.h"
#include "base/runtime/Future.h"
#include "platform/data/client/model/Partition.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/model/Metadata.h"
#include "platform/data/local/dataservice/tools/copy/CopyCommand.h"
#include "platform/data/local/dataservice/tools/copy/Filter.h"
#include "platform/data/local/dataservice/tools/copy/impl/GroupedWeighted.h"
#include "platform/data/local/dataservice/tools/utils/AnsiColorString.h"
#include "platform/data/local/dataservice/tools/utils/OutputConsole.h"

namespace ostrel::platform::data::client::engine {
class ReadEngine;
}

// The shared engine that copies the changed partitions of a set of layers of one type (versioned or volatile) from
// the source catalog into the local catalog file.
namespace ostrel::platform::data::local::dataservice::tools::copy::impl {

using ReferencePartition = client::model::ReferencePartition;
using LocalPartition = db::model::Metadata::Partition;
using BlobTriple = db::blob::BlobTriple;

// A layer has nothing to copy.
struct NoChanges {
    bool operator==(const NoChanges&) const = default;
};

// A layer has partitions to copy: `source` delivers them (pulled by one thread at a time, cancelled when the layer
// fails); `estimatedSize` is the number it will deliver when known in advance.
struct SomeChanges {
    ElementSourcePtr<ReferencePartition> source;
    std::optional<std::int64_t> estimatedSize;
};

// The answer of a per-layer changes function.
using Changes = std::variant<NoChanges, SomeChanges>;
// A listing of the data client as an element source (`cancel` stops pulling it).
ElementSourcePtr<ReferencePartition> partitionElements(std::shared_ptr<client::model::PartitionSource> source);

// An answer of the source catalog, waited for at most CopyCommand::SourceAnswerTimeout.
template <class T>
T awaitSourceAnswer(const base::runtime::Future<T>& future) {
    return future.get(CopyCommand::SourceAnswerTimeout);
}

// The layers of `configuration` whose type `is` answers true for (LayerType::isVersioned, ...), in their order.
std::vector<client::model::Layer> layersOfType(const client::model::CatalogConfiguration& configuration,
                                               bool (client::model::LayerType::*is)() const);
std::vector<std::string> layerIds(const std::vector<client::model::Layer>& layers);

// Consecutive groups of `size` ids of `ids` (the last may be smaller; never an empty one), produced as pulled.
ElementSourcePtr<std::vector<std::string>> partitionIdGroups(PartitionIds ids, std::size_t size);
// The partitions of `source` whose id `filter` includes.
ElementSourcePtr<ReferencePartition> keepIncluded(ElementSourcePtr<ReferencePartition> source,
                                                  std::shared_ptr<const PartitionFilter> filter);
// The elements of the groups of `groups`, in order.
ElementSourcePtr<ReferencePartition> flattenGroups(ElementSourcePtr<std::vector<ReferencePartition>> groups);

using ChangesFunction = std::function<Changes(const std::string& layerId)>;

// The storage side of one layer type. blobExists may be called by up to `parallelDownloads` threads at once; putBlobs
// and updatePublication by two at once (two groups of one layer), each call atomic on its own.
class MetadataPublicationAdapter {
public:
    virtual ~MetadataPublicationAdapter() = default;

    // True when the local file already holds the blob of this data handle for this layer.
    virtual bool blobExists(const std::string& layerId, const std::string& dataHandle) = 0;
    // The local metadata row of a source partition; the default is `sharedConversion`.
    virtual LocalPartition convertPartition(const ReferencePartition& partition) const;
    // The download of `partition`'s payload failed with `error`: returning keeps the partition without payload,
    // throwing fails the layer (and the copy).
    virtual void onGetBlobError(const ReferencePartition& partition, std::exception_ptr error) = 0;
    // Stores the downloaded payloads of one group.
    virtual void putBlobs(const std::vector<BlobTriple>& blobs) = 0;
    // Stores the metadata rows of one group.
    virtual void updatePublication(const std::vector<LocalPartition>& partitions) = 0;

    // layer, partition, version, handle (absent for an empty data handle), checksum, crc, size, compressedSize
    // taken from the source partition; no timestamp.
    static LocalPartition sharedConversion(const ReferencePartition& partition);
};

// Limits read from the copy command at the start of each layer.
struct PublicationSettings {
    std::int32_t parallelDownloads = 128;                    // existence tests and downloads in flight
    std::int32_t publishBatchSize = 10000;                   // most partitions in one group
    std::int64_t publishBatchSizeBytes = 104857600;          // payload bytes that close a group
    static constexpr std::int32_t parallelPublications = 2;  // groups being stored at once
};

// What publishChanges uses of the copy command. The copy command context provides it (or an adapter over it).
class PublicationContext {
public:
    // Advances the layer's progress bar by one.
    using Step = std::function<void()>;

    virtual ~PublicationContext() = default;

    virtual utils::OutputConsole& console() = 0;
    // Opens a progress bar with `label` and `max`, runs `body` with its step, then sets the maximum to the bar's
    // count and closes it; a failure of `body` closes the bar and is rethrown.
    virtual void withProgressBar(const utils::AnsiColorString& label, std::optional<std::int64_t> max,
                                 const std::function<void(const Step& step)>& body) = 0;
    // The source catalog's read engine; `getDataAsBytes` of the whole payload, default options.
    virtual client::engine::ReadEngine& readEngine() = 0;
    // Runs the existence tests and the group publications (blocking work on the local file).
    virtual base::runtime::Executor& executionContext() = 0;
    virtual PublicationSettings publicationSettings() = 0;
};

// The publication context of a copy command: its console, progress bars, read engine, default pool and settings.
class CommandPublicationContext final : public PublicationContext {
public:
    explicit CommandPublicationContext(CopyCommand& command) : command_(command) {}
    utils::OutputConsole& console() override;
    void withProgressBar(const utils::AnsiColorString& label, std::optional<std::int64_t> max,
                         const std::function<void(const Step& step)>& body) override;
    client::engine::ReadEngine& readEngine() override;
    base::runtime::Executor& executionContext() override;
    PublicationSettings publicationSettings() override;

private:
    CopyCommand& command_;
};

// The layer label: the id and ":", filled with spaces on the right to `width` characters (never cut).
std::string layerLabel(const std::string& layerId, std::size_t width);
// The width of the labels of `layerIds`: the longest id plus one.
std::size_t labelWidth(const std::vector<std::string>& layerIds);

// Copies the changed partitions of `layers` (ids in source configuration order, never empty), one layer after another
// on the calling thread: a skipped layer prints "<label> skipped" (yellow, bold), a layer whose `changes` answers
// NoChanges prints "<label> no changes"; otherwise its partitions are downloaded where the local file lacks them,
// gathered into weighted groups and stored through `adapter`, under a progress bar labelled with the bold label.
// Returns when every layer is done; the first failure leaves at once (later layers are not processed). Groups stored
// before a failure stay stored; nothing else is kept.
void publishChanges(PublicationContext& context, const std::vector<std::string>& layers,
                    const std::set<std::string>& skippedLayerIds, MetadataPublicationAdapter& adapter,
                    const ChangesFunction& changes);

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
