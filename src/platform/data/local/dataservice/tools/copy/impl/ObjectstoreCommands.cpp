/*
 * Mirrors the source's object-store layers into the local file and remembers, per layer, how far
 * it got. One step makes sure that a section of watermarks exists, and the pull refuses to run
 * without it. Layer by layer, the pull lists the source, removes local objects that the listing
 * lacks, and hands the selected entries to a pool whose threads run copyObject against one shared
 * BlobByKeyApi. The new watermarks are gathered in memory and written together at the end, so a
 * failure on the way leaves the old section in place and the next run selects from the same point
 * again.
 */
#include "platform/data/local/dataservice/tools/copy/impl/ObjectstoreCommands.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <stdexcept>
#include <vector>

#include "base/runtime/Future.h"
#include "base/runtime/Stages.h"
#include "base/runtime/ThreadPool.h"
#include "base/text/EnumText.h"
#include "platform/data/client/engine/ReadEngine.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/objectstore/BlobByIdApi.h"
#include "platform/data/local/dataservice/db/objectstore/BlobByKeyApi.h"
#include "platform/data/local/dataservice/tools/copy/CopyCommand.h"
#include "platform/data/local/dataservice/tools/copy/Filter.h"
#include "platform/data/local/dataservice/tools/copy/impl/AsyncStages.h"
#include "platform/data/local/dataservice/tools/copy/impl/CopyState.h"
#include "platform/data/local/dataservice/tools/copy/impl/MetadataPublicationUtils.h"
#include "platform/data/local/dataservice/tools/utils/AnsiColorString.h"

namespace ostrel::platform::data::local::dataservice::tools::copy::impl {

namespace {

namespace cm = client::model;
using Instant = std::chrono::system_clock::time_point;
using db::objectstore::BlobByKeyApi;

// Rounds down to the whole millisecond, before 1970 as well (1500.9 gives 1500, -0.5 gives -1), so
// a stored watermark never lies after the time it came from.
std::int64_t toMillis(Instant instant) {
    return std::chrono::floor<std::chrono::milliseconds>(instant.time_since_epoch()).count();
}

Instant fromMillis(std::int64_t millis) {
    return Instant(std::chrono::duration_cast<Instant::duration>(std::chrono::milliseconds(millis)));
}

// A source that forwards to a shared one.
class SharedSource final : public base::runtime::Source {
public:
    // Lets ChunkingSource, which takes over a unique_ptr, read from a source that is held by a
    // shared_ptr.
    explicit SharedSource(std::shared_ptr<base::runtime::Source> source) : source_(std::move(source)) {}
    std::optional<base::runtime::Chunk> next() override { return source_->next(); }

private:
    std::shared_ptr<base::runtime::Source> source_;
};

}  // namespace

void ObjectstorePull::copyObject(client::engine::ReadEngine& readEngine, BlobByKeyApi& byKey, const std::string& layer,
                                 const cm::ObjectStoreListItem& entry) {
    const auto& key = entry.name;
    const auto metadata = readEngine.getObjectMetadata(layer, key).get();
    const std::string contentType = metadata.contentType.value_or("application/octet-stream");
    std::optional<std::string> contentEncoding;
    if (metadata.contentEncoding) contentEncoding = std::string(base::text::enumName(*metadata.contentEncoding));
    std::optional<std::int64_t> lastModifiedMillis;
    if (entry.lastModified) lastModifiedMillis = toMillis(entry.lastModified->instant);

    // Strictly above the limit: an object of exactly 10485760 bytes still goes through the single
    // put below. One of 25000000 bytes becomes parts 1 and 2 of 10485760 bytes and part 3 of
    // 4028480.
    if (metadata.size > ObjectPartSize) {
        const auto upload = byKey.startMultiPartUpload(layer, key, contentType, contentEncoding, lastModifiedMillis);
        try {
            auto source = readEngine.getObjectDataAsSource2(layer, key, false, cm::ByteRange::all()).get();
            // The download re-cut into parts of exactly ObjectPartSize bytes, whatever its chunking.
            base::runtime::ChunkingSource parts(std::make_unique<SharedSource>(std::move(source)),
                                                static_cast<std::size_t>(ObjectPartSize));
            // The parts of one object go up in sequence, numbered from 1; only whole objects are
            // copied in parallel.
            std::int32_t partNumber = 1;
            while (auto part = parts.next()) byKey.uploadPart(upload, partNumber++, *part);
            byKey.completeMultiPartUpload(upload, std::nullopt);
        } catch (...) {
            // Leave no stored parts of an upload that nobody completes.
            try {
                // A failing cancel is swallowed, so that the rethrow below reports the error that
                // broke the copy.
                byKey.cancelMultiPartUpload(upload);
            } catch (...) {
            }
            throw;
        }
        return;
    }
    const auto bytes = readEngine.getObjectDataAsBytes2(layer, key, false, cm::ByteRange::all()).get();
    std::optional<Instant> lastModified;
    // Goes through the rounded milliseconds instead of the listing's own instant, so both ways of
    // storing an object keep the same precision.
    if (lastModifiedMillis) lastModified = fromMillis(*lastModifiedMillis);
    byKey.put(layer, key, bytes, contentType, contentEncoding, lastModified);
}

void ObjectstoreInit::execute() {
    auto& database = *command_.catalogDatabase();
    if (readSection<CopyObjectstoreConfig>(database)) return;
    writeSection(database, CopyObjectstoreConfig{});
}

void ObjectstorePull::execute() {
    auto& database = *command_.catalogDatabase();
    const auto stored = readSection<CopyObjectstoreConfig>(database);
    // Comes before the layers are looked at, so an uninitialized file fails even when the source
    // has no object-store layer.
    if (!stored) throw std::invalid_argument("Database file " + command_.path() + " has not been initialized.");

    std::vector<cm::Layer> layers;
    for (const auto& layer : command_.catalogConfiguration().layers) {
        if (layer.layerType.isObjectstore()) layers.push_back(layer);
    }
    // Returns before writeSection, so the stored section stays as it is when there is no layer to
    // mirror.
    if (layers.empty()) return;
    const auto excluded = command_.getExcludedLayers(layers);

    auto& console = command_.console();
    console.info("Syncing objectstore changes");
    std::vector<std::string> ids;
    for (const auto& layer : layers) ids.push_back(layer.id);
    const auto width = labelWidth(ids);

    db::objectstore::BlobByIdApi byId(database);
    BlobByKeyApi byKey(database, byId);
    auto readEngine = command_.readEngine();
    const auto& filters = command_.expandedFilters();
    // A setting of 0 or less counts as 1; cast directly, -1 would turn into a huge unsigned
    // number.
    const auto parallelism = static_cast<std::size_t>(std::max(1, command_.parallelDownloads()));

    // Starts empty instead of from `stored`, so a layer that has left the source configuration
    // drops out of the section.
    CopyObjectstoreConfig next;
    for (const auto& id : ids) {
        const auto label = layerLabel(id, width);
        if (excluded.contains(id)) {
            console.info(utils::AnsiColorString(label + " skipped").yellow().bold());
            // Replaces an earlier watermark too: once the layer is included again, whatever was
            // modified after 1970 is selected.
            next.latestLastModifiedEpochMillis[id] = 0;
            continue;
        }
        std::shared_ptr<const PartitionFilter> filter;
        if (const auto found = filters.find(id); found != filters.end())
            filter = found->second.sharedAs<PartitionFilter>();
        // Stays fixed while the layer is copied and decides what is skipped; `watermark` below
        // only moves forward from it and becomes the next stored value. Without a stored value no
        // object is skipped for its age.
        std::optional<Instant> storedWatermark;
        if (const auto found = stored->latestLastModifiedEpochMillis.find(id);
            found != stored->latestLastModifiedEpochMillis.end()) {
            storedWatermark = fromMillis(found->second);
        }
        Instant watermark = storedWatermark.value_or(fromMillis(0));

        command_.withProgressBar(
            utils::AnsiColorString(label).bold(), std::nullopt, [&](const std::function<void()>& step) {
                // The whole source listing (filtered), waited for at most the source answer time.
                auto listing = readEngine->listObjects(id, std::nullopt, true, std::nullopt);
                // The task holds the listing and the filter by value, so it refers to nothing in
                // this frame if the wait ends before it does.
                auto entries = base::runtime::async(command_.runtime().blockingIo(), [listing, filter] {
                                   std::vector<cm::ObjectStoreListItem> kept;
                                   while (auto entry = listing->next()) {
                                       if (entry->keyType != cm::ObjectStoreKeyType::Object) continue;
                                       if (filter && !filter->includes(entry->name)) continue;
                                       kept.push_back(std::move(*entry));
                                   }
                                   return kept;
                               }).get(CopyCommand::SourceAnswerTimeout);

                // Built from the filtered entries, so a local object that the filter no longer
                // includes is removed as well. Removal is finished before the first copy starts.
                std::set<std::string> sourceKeys;
                for (const auto& entry : entries) sourceKeys.insert(entry.name);
                for (const auto& meta : byKey.list(id, "", true, std::nullopt, std::nullopt).first) {
                    const auto& key = db::model::ObjectMetadata::key(meta);
                    if (!sourceKeys.contains(key)) byKey.remove(id, key);
                }

                std::size_t index = 0;
                auto selected = elementSource<cm::ObjectStoreListItem>([&]() -> std::optional<cm::ObjectStoreListItem> {
                    while (index < entries.size()) {
                        const auto& entry = entries[index++];
                        // With a stored watermark of 5000 ms, an entry of 4999 is skipped, one of
                        // 5000 is copied only when its key is missing locally, and one of 5001 is
                        // copied. The equal case matters because several objects can share one
                        // time and not all of them need have been there last time. An entry
                        // without a time is copied on every run.
                        if (storedWatermark) {
                            if (entry.lastModified) {
                                const auto modified = entry.lastModified->instant;
                                if (modified < *storedWatermark) continue;
                                if (modified == *storedWatermark && byKey.getOptionMetadata(id, entry.name)) continue;
                            }
                        }
                        // The listing need not be in time order, which is why the tests above use
                        // the fixed value: after an entry of 5003, one of 5001 must still be
                        // selected. Raising the mark before the copy has succeeded does no harm,
                        // as a failed copy keeps the section from being written.
                        if (entry.lastModified && entry.lastModified->instant > watermark) {
                            watermark = entry.lastModified->instant;
                        }
                        return entry;
                    }
                    return std::nullopt;
                });
                // Object copies block on the source's answers: a pool of their own, never the client's threads.
                base::runtime::ThreadPool copies("objectstore-copy", parallelism);
                auto copied = mapAsyncUnordered<cm::ObjectStoreListItem, base::runtime::Unit>(
                    std::move(selected), parallelism, [&](cm::ObjectStoreListItem entry) {
                        return base::runtime::async(copies, [&, entry = std::move(entry)] {
                            copyObject(*readEngine, byKey, id, entry);
                            return base::runtime::Unit{};
                        });
                    });
                // Drains the stage before the lambda returns; the selection and the copy tasks
                // refer to `entries`, `index` and other locals of this frame.
                runForeach(*copied, [&](base::runtime::Unit) { step(); });
            });
        next.latestLastModifiedEpochMillis[id] = toMillis(watermark);
    }
    writeSection(database, next);
}

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
