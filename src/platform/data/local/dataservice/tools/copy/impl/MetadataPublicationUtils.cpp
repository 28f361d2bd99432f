/*
 * Copies partition metadata, and the payloads it refers to, layer by layer through an adapter that
 * stores them. publishChanges asks a callback for the changes of a layer and drains the resulting
 * source through a LayerPipeline inside a progress bar. The pipeline downloads payloads in
 * parallel, groups the partitions by count and payload bytes, then stores each group's blobs
 * before its rows. Tasks run on the context's executor and report through futures, so a failure in
 * a task reaches the pipeline as a failed future. The remaining functions build the partition
 * sources and labels that such a run needs, or pass the context's calls on to the command.
 */
#include "platform/data/local/dataservice/tools/copy/impl/MetadataPublicationUtils.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_set>
#include <utility>

#include "base/runtime/Future.h"
#include "base/runtime/ThreadPool.h"
#include "platform/data/client/engine/ReadEngine.h"
#include "platform/data/local/dataservice/tools/copy/impl/AsyncStages.h"

namespace ostrel::platform::data::local::dataservice::tools::copy::impl {

using base::runtime::Future;
using base::runtime::Promise;
using base::runtime::Unit;
using Bytes = std::vector<std::byte>;

LocalPartition MetadataPublicationAdapter::convertPartition(const ReferencePartition& partition) const {
    return sharedConversion(partition);
}

// Copies the fields one to one, except that an empty data handle is not assigned, so the row's
// handle keeps its default instead of holding an empty string.
LocalPartition MetadataPublicationAdapter::sharedConversion(const ReferencePartition& partition) {
    LocalPartition::Fields fields;
    fields.layer = partition.layer;
    fields.partition = partition.partition;
    fields.version = partition.version;
    if (!partition.dataHandle.empty()) fields.handle = partition.dataHandle;
    fields.checksum = partition.checksum;
    fields.crc = partition.crc;
    fields.size = partition.dataSize;
    fields.compressedSize = partition.compressedDataSize;
    return LocalPartition(std::move(fields));
}

// The pull and the cancel function share one flag on the heap, because each is a closure of its
// own. Cancelling takes effect at the next pull, which then ends the stream; it does not interrupt
// a source->next() already under way.
ElementSourcePtr<ReferencePartition> partitionElements(std::shared_ptr<client::model::PartitionSource> source) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    return elementSource<ReferencePartition>(
        [source, cancelled]() -> std::optional<ReferencePartition> {
            if (*cancelled) return std::nullopt;
            return source->next();
        },
        [cancelled] { *cancelled = true; });
}

utils::OutputConsole& CommandPublicationContext::console() {
    return command_.console();
}

void CommandPublicationContext::withProgressBar(const utils::AnsiColorString& label, std::optional<std::int64_t> max,
                                                const std::function<void(const Step& step)>& body) {
    command_.withProgressBar(label, max, body);
}

client::engine::ReadEngine& CommandPublicationContext::readEngine() {
    return *command_.readEngine();
}

base::runtime::Executor& CommandPublicationContext::executionContext() {
    return command_.executionContext();
}

// Takes three limits from the command; the number of parallel publications is not among them, as
// LayerPipeline::run reads it from PublicationSettings itself.
PublicationSettings CommandPublicationContext::publicationSettings() {
    PublicationSettings settings;
    settings.parallelDownloads = command_.parallelDownloads();
    settings.publishBatchSize = command_.publishBatchSize();
    settings.publishBatchSizeBytes = command_.publishBatchSizeBytes();
    return settings;
}

// The predicate is a pointer to a const member function of LayerType, so one loop serves every
// kind of layer. The result keeps the configuration's order and is empty when nothing matches.
std::vector<client::model::Layer> layersOfType(const client::model::CatalogConfiguration& configuration,
                                               bool (client::model::LayerType::*is)() const) {
    std::vector<client::model::Layer> layers;
    for (const auto& layer : configuration.layers) {
        if ((layer.layerType.*is)()) layers.push_back(layer);
    }
    return layers;
}

std::vector<std::string> layerIds(const std::vector<client::model::Layer>& layers) {
    std::vector<std::string> ids;
    for (const auto& layer : layers) ids.push_back(layer.id);
    return ids;
}

// Cuts the ids into groups of at most `size`, reading them only on demand. With 5 ids and size 2
// the pulls give 2, 2 and 1 ids, then the end. The size must be at least 1: with 0 no id is read
// and the stream ends at once.
ElementSourcePtr<std::vector<std::string>> partitionIdGroups(PartitionIds ids, std::size_t size) {
    // Kept behind a pointer so that the position advances across pulls although the closure itself
    // is not mutable.
    auto position = std::make_shared<std::size_t>(0);
    return elementSource<std::vector<std::string>>(
        [ids = std::move(ids), position, size]() -> std::optional<std::vector<std::string>> {
            std::vector<std::string> group;
            while (group.size() < size) {
                auto id = ids.at(*position);
                if (!id) break;
                ++*position;
                group.push_back(std::move(*id));
            }
            if (group.empty()) return std::nullopt;
            return group;
        });
}

// One pull may consume many upstream partitions, as it goes on until the filter accepts one or the
// upstream ends. The source is turned into a shared pointer because both the pull and the cancel
// closure need it.
ElementSourcePtr<ReferencePartition> keepIncluded(ElementSourcePtr<ReferencePartition> source,
                                                  std::shared_ptr<const PartitionFilter> filter) {
    auto shared = std::shared_ptr<ElementSource<ReferencePartition>>(std::move(source));
    return elementSource<ReferencePartition>(
        [shared, filter]() -> std::optional<ReferencePartition> {
            while (auto partition = shared->next()) {
                if (filter->includes(partition->partition)) return partition;
            }
            return std::nullopt;
        },
        [shared] { shared->cancel(); });
}

ElementSourcePtr<ReferencePartition> flattenGroups(ElementSourcePtr<std::vector<ReferencePartition>> groups) {
    struct Flatten final : ElementSource<ReferencePartition> {
        explicit Flatten(ElementSourcePtr<std::vector<ReferencePartition>> g) : groups(std::move(g)) {}
        std::optional<ReferencePartition> next() override {
            // A loop rather than a single check, so that empty groups are passed over. It also
            // covers the first call, where index and size are both 0.
            while (index >= current.size()) {
                auto group = groups->next();
                if (!group) return std::nullopt;
                current = std::move(*group);
                index = 0;
            }
            // Moving out is fine here because index only grows within a group, so no slot is read
            // twice.
            return std::move(current[index++]);
        }
        void cancel() override { groups->cancel(); }
        ElementSourcePtr<std::vector<ReferencePartition>> groups;
        std::vector<ReferencePartition> current;
        std::size_t index = 0;
    };
    return std::make_unique<Flatten>(std::move(groups));
}

// Pads the label with spaces up to the width and never shortens it. For the layers "a" and "roads"
// labelWidth gives 6, so "a:" gets four spaces and "roads:" none.
std::string layerLabel(const std::string& layerId, std::size_t width) {
    auto label = layerId + ":";
    if (label.size() < width) label.append(width - label.size(), ' ');
    return label;
}

std::size_t labelWidth(const std::vector<std::string>& layerIds) {
    std::size_t longest = 0;
    for (const auto& id : layerIds) longest = std::max(longest, id.size());
    // The extra 1 is for the colon that layerLabel appends.
    return longest + 1;
}

namespace {

// A partition on its way from the download stage to the publication stage, with its payload when one was fetched.
struct Element {
    ReferencePartition partition;
    std::optional<Bytes> payload;
};

// The data handles met in one layer's run: `add` is an atomic insert that answers whether the handle was new.
class MetHandles {
public:
    // Locked because download tasks on the executor's threads may ask at the same time. Insert and
    // answer are one step, so only one of several tasks with the same handle gets true.
    bool add(const std::string& handle) {
        std::lock_guard lock(mutex_);
        return handles_.insert(handle).second;
    }

private:
    std::mutex mutex_;
    std::unordered_set<std::string> handles_;
};

// Runs `task` on `executor` with the promise to complete; a refusing executor fails the promise instead of losing it.
template <class T, class F>
Future<T> onExecutor(base::runtime::Executor& executor, F task) {
    // Shared between the queued closure and the outer catch, since either may have to complete it.
    // The future is taken before the task is handed over.
    auto promise = std::make_shared<Promise<T>>();
    auto future = promise->future();
    try {
        executor.execute([promise, task = std::move(task)]() mutable {
            try {
                task(promise);
            } catch (...) {
                promise->setException(std::current_exception());
            }
        });
    } catch (...) {
        promise->setException(std::current_exception());
    }
    return future;
}

// Runs one layer from source to storage. The tasks capture `this`, and the context, adapter and
// step are held by reference, so all of them must outlive the work started by `run`.
class LayerPipeline {
public:
    LayerPipeline(PublicationContext& context, MetadataPublicationAdapter& adapter, PublicationSettings settings,
                  const PublicationContext::Step& step)
        : context_(context), adapter_(adapter), settings_(settings), step_(step) {}

    void run(ElementSourcePtr<ReferencePartition> source) {
        // A configured parallelism of 0 or less is raised to 1, so the stage can still make
        // progress.
        auto downloads = mapAsyncUnordered<ReferencePartition, Element>(
            std::move(source), static_cast<std::size_t>(std::max(1, settings_.parallelDownloads)),
            [this](ReferencePartition partition) { return download(std::move(partition)); });
        GroupedWeighted<Element> grouping(
            settings_.publishBatchSize, settings_.publishBatchSizeBytes, [](const Element& element) -> std::int64_t {
                // Partitions without a payload weigh 0, so they add nothing towards the byte limit
                // of a group.
                return element.payload ? static_cast<std::int64_t>(element.payload->size()) : 0;
            });
        auto publications = mapAsyncUnordered<std::vector<Element>, Unit>(
            grouping.apply(std::move(downloads)), PublicationSettings::parallelPublications,
            [this](std::vector<Element> group) { return publish(std::move(group)); });
        runForeach(*publications, [](Unit) {});
    }

private:
    Future<Element> download(ReferencePartition partition) {
        // A deleted partition has no payload to fetch, but it still travels on to publish so that
        // its row is stored too.
        if (partition.isDeleted()) {
            // Each path that hands on an element reports one step, deleted and skipped partitions
            // included, so progress counts partitions and not downloads. The call may come from
            // the pulling thread or from a task, so the step function must cope with both.
            step_();
            return Future<Element>::ready(Element{std::move(partition), std::nullopt});
        }
        return onExecutor<Element>(context_.executionContext(), [this, partition = std::move(partition)](
                                                                    const std::shared_ptr<Promise<Element>>& promise) {
            if (!mustDownload(partition)) {
                step_();
                promise->setValue(Element{partition, std::nullopt});
                return;
            }
            Future<Bytes> bytes;
            try {
                bytes = context_.readEngine().getDataAsBytes(client::converters::StoredPartition(partition),
                                                             client::model::ByteRange::all());
            } catch (...) {
                // A read that throws straight away becomes a failed future, so both kinds of
                // failure go through the same handler below.
                bytes = Future<Bytes>::failed(std::current_exception());
            }
            bytes.onComplete([this, promise, partition](const Future<Bytes>& done) {
                if (auto error = done.error()) {
                    try {
                        // The adapter decides what a failed read means: if it returns, the
                        // partition goes on without a payload; if it throws, that exception fails
                        // the element's future.
                        adapter_.onGetBlobError(partition, error);
                    } catch (...) {
                        promise->setException(std::current_exception());
                        return;
                    }
                    step_();
                    promise->setValue(Element{partition, std::nullopt});
                    return;
                }
                step_();
                promise->setValue(Element{partition, done.get()});
            });
        });
    }

    // Payloads over 1024 bytes are fetched unless the local file holds them; smaller ones (or without a size) once
    // per data handle in this run, unless the local file holds them.
    bool mustDownload(const ReferencePartition& partition) {
        // The limit is exclusive: 1024 bytes still counts as small, 1025 as large.
        const bool large = partition.dataSize && *partition.dataSize > 1024;
        // Recording the handle comes first, so a repeated small handle is answered without another
        // look at the local file. For two 500-byte partitions with the same handle, the first goes
        // on to blobExists and the second returns false here.
        if (!large && !met_.add(partition.dataHandle)) return false;
        return !adapter_.blobExists(partition.layer, partition.dataHandle);
    }

    Future<Unit> publish(std::vector<Element> group) {
        // Sharing the group lets the closure be copied without copying the payloads.
        auto shared = std::make_shared<std::vector<Element>>(std::move(group));
        return onExecutor<Unit>(
            context_.executionContext(), [this, shared](const std::shared_ptr<Promise<Unit>>& promise) {
                promise->setWith([&] {
                    std::vector<BlobTriple> blobs;
                    for (auto& element : *shared) {
                        // Only the payload is moved out; the partition must stay intact because
                        // the rows below are built from it.
                        if (element.payload)
                            blobs.emplace_back(element.partition.layer, element.partition.dataHandle,
                                               std::move(*element.payload));
                    }
                    // Blobs go before rows: if storing them throws, setWith fails the promise and
                    // no row of this group is written that would refer to a missing blob.
                    adapter_.putBlobs(blobs);
                    std::vector<LocalPartition> rows;
                    rows.reserve(shared->size());
                    for (const auto& element : *shared) rows.push_back(adapter_.convertPartition(element.partition));
                    adapter_.updatePublication(rows);
                    return Unit{};
                });
            });
    }

    PublicationContext& context_;
    MetadataPublicationAdapter& adapter_;
    const PublicationSettings settings_;
    const PublicationContext::Step& step_;
    // Belongs to one pipeline and thus to one layer, in line with blobExists, which also looks up
    // a handle per layer.
    MetHandles met_;
};

}  // namespace

// Layers run one after another in the given order. Nothing is caught here, so an exception ends
// the run before the later layers, while groups already stored stay stored.
void publishChanges(PublicationContext& context, const std::vector<std::string>& layers,
                    const std::set<std::string>& skippedLayerIds, MetadataPublicationAdapter& adapter,
                    const ChangesFunction& changes) {
    // Measured over all layers, skipped ones included, so that every line of output aligns.
    const auto width = labelWidth(layers);
    for (const auto& layerId : layers) {
        const auto label = layerLabel(layerId, width);
        // Checked before `changes` is called, so a skipped layer costs no query.
        if (skippedLayerIds.count(layerId)) {
            context.console().info(utils::AnsiColorString(label + " skipped").yellow().bold());
            continue;
        }
        auto answer = changes(layerId);
        if (std::holds_alternative<NoChanges>(answer)) {
            context.console().info(label + " no changes");
            continue;
        }
        auto& some = std::get<SomeChanges>(answer);
        const auto settings = context.publicationSettings();
        context.withProgressBar(utils::AnsiColorString(label).bold(), some.estimatedSize,
                                [&](const PublicationContext::Step& step) {
                                    LayerPipeline pipeline(context, adapter, settings, step);
                                    // The source is moved out of the answer, so the progress bar
                                    // must run this body only once.
                                    pipeline.run(std::move(some.source));
                                });
    }
}

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
