/*
 * Serves objects addressed by key in a catalog's layer: listing, reading, writing, copying,
 * deleting and multipart uploads. An operation opens a Store for its own duration, after a check
 * that the layer is an objectstore, and does its work through that Store's byKey. Multipart
 * uploads also have an entry in uploads_, guarded by uploadsMutex_; the entry's own lock orders
 * part uploads against completion and cancellation. Methods that take a token look the entry up
 * with upload(), lock it, and read its state only then. Expired entries are collected while
 * uploadsMutex_ is held, and their stored parts are dropped after it is released.
 */
#include "platform/data/local/dataservice/server/blob/v2/ByKeyApiImpl.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <set>
#include <stdexcept>

#include "base/crypto/SecureRandom.h"
#include "base/text/EnumText.h"
#include "base/text/Text.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/common/server/utils/ByteRange.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/server/ZonedDateTimeText.h"
#include "platform/data/local/dataservice/server/blob/BlobApiServlet.h"

namespace ostrel::platform::data::local::dataservice::server::blob::v2 {

using common::db::Bytes;
using common::server::utils::ByteRange;
using db::model::ObjectMetadata;
using db::objectstore::BlobByIdApi;
using db::objectstore::BlobByKeyApi;

// The order of the members matters: byId and byKey are built on *database, and byKey on byId as
// well. Members are initialised in the order declared and destroyed in reverse, so the database is
// there before its users and outlives them.
struct ByKeyApiImpl::Store {
    // The lambda holds its own reference to the clock. It gives byKey wall time, while the expiry
    // of uploads runs on the clock's steady time.
    Store(std::shared_ptr<db::CatalogDatabase> d, std::shared_ptr<base::runtime::Clock> clock)
        : database(std::move(d)), byId(*database), byKey(*database, byId, [clock] { return clock->wallNow(); }) {}
    std::shared_ptr<db::CatalogDatabase> database;
    BlobByIdApi byId;
    BlobByKeyApi byKey;
};

namespace {

// Hands the body to `store` as the bytes of one value: a body of announced length read whole into memory, any other
// (a chunked one, whose length is known only at its end) stored in pieces as it arrives, which `store` moves into
// the value, so that it is never held whole. Pieces that `store` does not take are deleted.
void receiveValue(db::CatalogDatabase& database, const BodyReader& body,
                  const std::function<void(const db::ValueBytes& content)>& store) {
    if (body.announced) {
        store(wholeBody(body));
        return;
    }
    db::blob::PieceWriter writer(database);
    receiveBody(body, writer, body.limit);
    // Nothing was stored as pieces, so the body is still whole in the writer's buffer and goes in
    // as plain bytes, with no run to clean up.
    if (!writer.stored()) {
        store(writer.buffered());
        return;
    }
    const auto run = writer.finish();
    // Until `store` returns, no value refers to the run, so a failure here would leave its pieces
    // behind. They are discarded by the run's id and the original exception goes on to the caller.
    try {
        store(run);
    } catch (...) {
        db::blob::BlobApi(database).discardRunOrLeave(run.id);
        throw;
    }
}

using Days = std::chrono::duration<std::int64_t, std::ratio<86400>>;

// "Wed, 1 May 2024 12:03:07 GMT": English names, the day of the month without a leading zero, whole seconds.
std::string httpDate(std::chrono::system_clock::time_point instant) {
    // Fixed tables keep the names English whatever the process locale is. Sunday comes first
    // because c_encoding() counts it as 0; months count from 1, hence the minus one below.
    static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // floor rounds towards the past, so instants before 1970 work too: one second before the epoch
    // becomes day -1 at 23:59:59, where truncation would give day 0 and a negative time of day.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(instant);
    const auto day = std::chrono::floor<std::chrono::days>(seconds);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss time(seconds - day);
    const std::chrono::weekday weekday(day);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %u %s %d %02d:%02d:%02d GMT", days[weekday.c_encoding()],
                  static_cast<unsigned>(date.day()), months[static_cast<unsigned>(date.month()) - 1],
                  static_cast<int>(date.year()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
    return text;
}

// Days since 1 January 1970. std::tm counts years from 1900 and months from 0, so tm_year 124,
// tm_mon 4, tm_mday 1 is 1 May 2024, which gives 19844.
std::int64_t daysFromCivil(const std::tm& t) {
    const std::chrono::year_month_day date{std::chrono::year(t.tm_year + 1900),
                                           std::chrono::month(static_cast<unsigned>(t.tm_mon + 1)),
                                           std::chrono::day(static_cast<unsigned>(t.tm_mday))};
    return std::chrono::sys_days(date).time_since_epoch().count();
}

// The offset from UTC of the service machine's zone at an instant.
std::chrono::seconds machineOffset(std::chrono::system_clock::time_point instant) {
    static std::mutex mutex;  // std::localtime and std::gmtime share their buffers
    const std::time_t seconds = std::chrono::system_clock::to_time_t(instant);
    std::tm local{};
    std::tm utc{};
    {
        std::lock_guard lock(mutex);
        const std::tm* l = std::localtime(&seconds);
        const std::tm* u = std::gmtime(&seconds);
        if (l == nullptr || u == nullptr) return std::chrono::seconds(0);
        local = *l;
        utc = *u;
    }
    const auto secondsOf = [](const std::tm& t) {
        return daysFromCivil(t) * 86400 + t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec;
    };
    return std::chrono::seconds(secondsOf(local) - secondsOf(utc));
}

// The listing's date-time: the instant in the machine's zone, to the millisecond.
std::string listingTime(std::chrono::system_clock::time_point instant) {
    // The step through milliseconds zeroes the finer digits before the value is widened to
    // nanoseconds: 7.123456 s is written from 7.123000000 s.
    const auto millis = std::chrono::time_point_cast<std::chrono::milliseconds>(instant);
    return formatZonedDateTime(
        ZonedDateTime{std::chrono::sys_time<std::chrono::nanoseconds>(millis), machineOffset(instant)});
}

// Describes the whole object, so there is no content range and the length is the full size.
// getBlobByKey overwrites both when a range was asked for.
ObjectHeaders headersOf(const ObjectMetadata::ObjectMeta& meta) {
    return ObjectHeaders{meta.contentType, meta.contentEncoding, httpDate(meta.lastModified),
                         static_cast<std::uint64_t>(meta.size), std::nullopt};
}

std::string tokenUnknown(const std::string& token) {
    return "Multipart token " + token + " does not exist";
}

}  // namespace

// The text a client sees as an upload's status. The switch has no default, so that a compiler can
// warn when an enumerator is added; the last return is reached only for a value outside the
// enumeration.
const char* ByKeyApiImpl::name(MultiPartUploadStatus status) {
    switch (status) {
        case MultiPartUploadStatus::Pending:
            return "pending";
        case MultiPartUploadStatus::Completed:
            return "completed";
        case MultiPartUploadStatus::Cancelled:
            return "cancelled";
    }
    return "pending";
}

ByKeyApiImpl::ByKeyApiImpl(std::shared_ptr<db::CatalogMount> mount, std::chrono::milliseconds retention,
                           std::shared_ptr<base::runtime::Clock> clock, std::chrono::milliseconds uploadExpiry)
    : mount_(std::move(mount)), retention_(retention), clock_(std::move(clock)), uploadExpiry_(uploadExpiry) {}

namespace {

// Kept apart from mountAndCheckLayer because getBlobByKey makes the same check inside the snapshot
// it reads from.
void requireObjectstore(db::model::Config::LayerType type) {
    if (type != db::model::Config::LayerType::Objectstore) {
        throw std::invalid_argument("requirement failed: Invalid layer type [" +
                                    std::string(base::text::enumText(type)) + "]");
    }
}

}  // namespace

// The layer's type is checked before the Store is built, so a wrong layer fails before any object
// is looked at. The Store then keeps the database open for as long as the operation holds it.
std::unique_ptr<ByKeyApiImpl::Store> ByKeyApiImpl::mountAndCheckLayer(const std::string& catalogId,
                                                                      const std::string& layerId) {
    auto database = mount_->apply(catalogId);
    requireObjectstore(db::config::ConfigApi(*database).getLayerType(layerId));
    return std::make_unique<Store>(std::move(database), clock_);
}

// No timer runs this: it happens when upload(), startMultipartUploadByKey() or uploadEntries() is
// called, so an expired entry stays until the next such call. The caller must run dropAbandoned()
// after releasing the mutex, or the stored parts of swept uploads wait for a later call.
void ByKeyApiImpl::evictExpired() {
    const auto now = clock_->now();
    // finished_ is filled in time order and one retention applies to all of it, so the loop can
    // stop at the first entry still within its time. With a retention of one hour, an upload
    // finished at 10:00 goes with the first call at or after 11:00.
    while (!finished_.empty() && finished_.front().first + retention_ <= now) {
        uploads_.erase(finished_.front().second);
        finished_.pop_front();
    }
    // Abandoned uploads: pending and unused for the expiry time. One in use right now (its lock held) is left.
    if (now < nextIdleSweep_) return;
    // The sweep walks the whole map, so it runs at most once per eighth of the expiry time. With
    // 24 hours that is every 3 hours, and an unused upload may stay about 3 hours beyond its 24.
    nextIdleSweep_ = now + uploadExpiry_ / 8;
    for (auto entry = uploads_.begin(); entry != uploads_.end();) {
        auto& upload = *entry->second;
        // This must not wait. The caller holds uploadsMutex_, while finished() asks for
        // uploadsMutex_ with an entry's lock held, so blocking here could deadlock. A lock that
        // can't be had also shows that a request is using the upload.
        std::unique_lock held(upload.lock, std::try_to_lock);
        if (held && upload.state == MultiPartUploadStatus::Pending && upload.lastUsed + uploadExpiry_ <= now) {
            // A request that fetched this entry earlier and has yet to lock it will find it
            // cancelled, and won't add parts to an upload that is being dropped.
            upload.state = MultiPartUploadStatus::Cancelled;
            held.unlock();
            // A second reference is taken before the erase, so the store's handle survives until
            // dropAbandoned() needs it.
            abandoned_.emplace_back(entry->first, entry->second);
            entry = uploads_.erase(entry);
        } else {
            ++entry;
        }
    }
}

// Swapping the list out under the mutex gives each abandoned upload to exactly one thread and lets
// the store calls run with the mutex free, so lookups of other uploads don't wait for them.
void ByKeyApiImpl::dropAbandoned() {
    std::vector<std::pair<UploadKey, std::shared_ptr<Upload>>> dropping;
    {
        std::lock_guard lock(uploadsMutex_);
        dropping.swap(abandoned_);
    }
    for (const auto& [key, entry] : dropping) {
        // Caught for each entry, so that one failure neither keeps the others from being dropped
        // nor fails the unrelated request that happened to trigger the sweep.
        try {
            mountAndCheckLayer(std::get<0>(key), std::get<1>(key))->byKey.cancelMultiPartUpload(entry->handle);
        } catch (const std::exception&) {
            // the catalog or layer is gone, and its parts with it
        }
    }
}

// Finds the entry for a token or throws NoSuchElementException. The caller gets it unlocked and
// must take its lock before reading the state, which may have changed since the lookup.
std::shared_ptr<ByKeyApiImpl::Upload> ByKeyApiImpl::upload(const UploadKey& key) {
    std::shared_ptr<Upload> found;
    {
        std::lock_guard lock(uploadsMutex_);
        evictExpired();
        if (const auto entry = uploads_.find(key); entry != uploads_.end()) {
            // Every lookup counts as use, a status query included, so polling keeps a pending
            // upload from expiring. The refresh comes after evictExpired(), so it can't revive an
            // upload that was swept in this same call.
            entry->second->lastUsed = clock_->now();
            found = entry->second;
        }
    }
    // Comes before the throw, so swept uploads lose their parts even when this token is unknown.
    dropAbandoned();
    if (!found) throw common::NoSuchElementException(tokenUnknown(std::get<2>(key)));
    return found;
}

// Called with the entry's lock held exclusively, once per upload, since a repeated completion or
// cancellation returns or throws earlier. Taking the time under the mutex keeps finished_ sorted,
// which evictExpired() relies on.
void ByKeyApiImpl::finished(const UploadKey& key) {
    std::lock_guard lock(uploadsMutex_);
    finished_.emplace_back(clock_->now(), key);
}

// Finished uploads still within their retention are counted as well as pending ones.
std::size_t ByKeyApiImpl::uploadEntries() {
    std::size_t count = 0;
    {
        std::lock_guard lock(uploadsMutex_);
        evictExpired();
        count = uploads_.size();
    }
    dropAbandoned();
    return count;
}

KeysListResponse ByKeyApiImpl::listKeys(const std::string& catalogId, const std::string& layerId,
                                        const std::optional<std::string>& parent,
                                        const std::optional<std::string>& pageToken, std::optional<std::int32_t> limit,
                                        std::optional<bool> deep) {
    auto store = mountAndCheckLayer(catalogId, layerId);
    // An absent parent means the same as an empty one, and an absent `deep` the same as false.
    const std::string from = parent.value_or("");
    const bool all = deep.value_or(false);
    std::optional<BlobByKeyApi::PageTokenImpl> token;
    // The store checks the parent and the limit; a token is only read for a listing they allow.
    if (pageToken && !(from.starts_with('/')) && !(limit && *limit < 1)) {
        token = BlobByKeyApi::PageToken::apply(*pageToken, layerId, from, all);
    }
    auto [items, next] = store->byKey.list(layerId, from, all, limit, token);
    KeysListResponse response;
    // The token is set only when the store reports a next position, so a response without one ends
    // the listing.
    if (next) response.pageToken = BlobByKeyApi::PageToken::toToken(*next);
    for (const auto& item : items) {
        // An item is either an object, listed with size and time, or a common prefix, which has
        // neither.
        if (const auto* object = std::get_if<ObjectMetadata::ObjectMeta>(&item)) {
            response.items.push_back({object->key, object->size, listingTime(object->lastModified), "object"});
        } else {
            response.items.push_back({ObjectMetadata::key(item), std::nullopt, std::nullopt, "commonPrefix"});
        }
    }
    return response;
}

// Reads an object whole or in part. Without a range, one store call gives metadata and bytes
// together. With a range, the metadata comes first, because the size is needed to check and trim
// the range, so the blob can be replaced between the two reads and the read may have to be
// repeated.
ObjectContent ByKeyApiImpl::getBlobByKey(const std::string& catalogId, const std::string& layerId,
                                         const std::string& key, const std::optional<std::string>& range) {
    if (!range) {
        // The layer's type, the object's metadata and its bytes in one snapshot: a small object costs one read.
        Store store(mount_->apply(catalogId), clock_);
        db::config::ConfigApi config(*store.database);
        // The callback gets the store's own connection, so the layer check belongs to the same
        // snapshot as the object. That is why mountAndCheckLayer isn't used here.
        auto [meta, source] = store.byKey.getWithMetadata(layerId, key, [&](common::db::Connection& connection) {
            requireObjectstore(config.layerType(db::config::ConfigApi::storedLayerType(connection, layerId), layerId));
        });
        return ObjectContent{headersOf(meta), std::move(source)};
    }
    auto store = mountAndCheckLayer(catalogId, layerId);
    // The headers describe the blob that is streamed: a blob is never changed, only replaced by another one, so
    // a read that finds its blob gone (replaced meanwhile) starts again from the new row.
    for (int attempt = 0;; ++attempt) {
        // Read anew on each attempt, so that headers and bytes come from the same row. It stands
        // outside the try: a key that doesn't exist fails at once and isn't retried.
        const auto meta = store->byKey.getMetadata(layerId, key);
        auto headers = headersOf(meta);
        try {
            const auto requested = ByteRange::apply(*range);
            // Positions count from 0, so a start equal to the size is already past the end. For an
            // empty object no start can be satisfied, not even 0.
            if (requested.start() >= meta.size) {
                throw RangeNotSatisfiableException(
                    "Range not satisfiable: " + *range + " for an object of " + std::to_string(meta.size) + " bytes",
                    meta.size);
            }
            // `last` is inclusive, and an absent or too large end is cut to the object's last
            // byte. For 1000 bytes, start 900 and end 2000, last is 999, the length is 999 - 900 +
            // 1 = 100 and the header reads "bytes 900-999/1000".
            const std::int64_t last = std::min(requested.end().value_or(meta.size - 1), meta.size - 1);
            headers.contentLength = static_cast<std::uint64_t>(last - requested.start() + 1);
            headers.contentRange = "bytes " + std::to_string(requested.start()) + "-" + std::to_string(last) + "/" +
                                   std::to_string(meta.size);
            return ObjectContent{headers, store->byKey.read(meta, requested.start(), last)};
        } catch (const common::NoSuchElementException&) {
            // Attempts 0 and 1 are followed by another; the third failure is passed on, so an
            // object that keeps being replaced can't hold the request in a loop.
            if (attempt >= 2) throw;
        }
    }
}

ObjectHeaders ByKeyApiImpl::getBlobMetadataByKey(const std::string& catalogId, const std::string& layerId,
                                                 const std::string& key) {
    auto store = mountAndCheckLayer(catalogId, layerId);
    return headersOf(store->byKey.getWholeMetadata(layerId, key));
}

// Stores the request body under `key`, or copies the object named by `source`. A copy takes its
// content type and encoding from the source's metadata and ignores those of the request, which is
// why the content type is required only without a source.
void ByKeyApiImpl::putBlobByKey(const std::string& catalogId, const std::string& layerId, const std::string& key,
                                const std::optional<std::string>& source, const std::optional<std::string>& contentType,
                                const std::optional<std::string>& contentEncoding, const BodyReader& body) {
    std::unique_ptr<Store> store;
    try {
        store = mountAndCheckLayer(catalogId, layerId);
        if (!source && (!contentType || base::text::isBlank(*contentType))) {
            throw std::invalid_argument("An object needs a content type: the request has no Content-Type header");
        }
    } catch (...) {
        // Answered as if the body had been read first: one beyond the limit is refused before anything else.
        skipBody(body);
        throw;
    }
    if (!source) {
        // The content type was checked above to be present, so it can be dereferenced in the
        // callback.
        receiveValue(*store->database, body, [&](const db::ValueBytes& content) {
            store->byKey.put(layerId, key, content, *contentType, contentEncoding, std::nullopt);
        });
        return;
    }
    // The body of a copy is read and not kept.
    wholeBody(body);
    const auto meta = store->byKey.getMetadata(layerId, *source);
    // A source of exactly CopyMaxPartSize bytes is still copied in one piece, held in memory.
    if (meta.size <= CopyMaxPartSize) {
        auto content = store->byKey.read(meta, std::nullopt, std::nullopt);
        store->byKey.put(layerId, key, base::runtime::readAll(*content), meta.contentType, meta.contentEncoding,
                         std::nullopt);
        return;
    }
    // A larger source goes part by part through one buffer; a copy that fails midway drops its parts.
    const auto upload =
        store->byKey.startMultiPartUpload(layerId, key, meta.contentType, meta.contentEncoding, std::nullopt);
    // This upload has no entry in uploads_, so no token reaches it and no expiry sweeps it.
    // Cancelling it on failure is up to this block.
    try {
        auto content = store->byKey.read(meta, std::nullopt, std::nullopt);
        Bytes buffer;
        // Reserved once: clear() keeps the capacity, so the parts share a single allocation.
        buffer.reserve(static_cast<std::size_t>(CopyMaxPartSize));
        std::int32_t partNumber = 1;
        std::int64_t copied = 0;
        while (auto chunk = content->next()) {
            std::size_t offset = 0;
            while (offset < chunk->size()) {
                // Chunks don't line up with parts, so one may be split. With 8 MiB buffered and a
                // 4 MiB chunk, 2 MiB fill the part and the other 2 MiB start the next. A 25 MiB
                // source becomes parts 1 and 2 of 10 MiB and part 3 of 5 MiB.
                const auto room = static_cast<std::size_t>(CopyMaxPartSize) - buffer.size();
                const auto take = std::min(room, chunk->size() - offset);
                const auto begin = chunk->begin() + static_cast<std::ptrdiff_t>(offset);
                buffer.insert(buffer.end(), begin, begin + static_cast<std::ptrdiff_t>(take));
                offset += take;
                if (buffer.size() == static_cast<std::size_t>(CopyMaxPartSize)) {
                    store->byKey.uploadPart(upload, partNumber++, buffer);
                    copied += static_cast<std::int64_t>(buffer.size());
                    buffer.clear();
                }
            }
        }
        // Empty when the size is an exact multiple of the part size; no empty last part is sent
        // then.
        if (!buffer.empty()) {
            store->byKey.uploadPart(upload, partNumber, buffer);
            copied += static_cast<std::int64_t>(buffer.size());
        }
        // Checked before completion, so a copy of the wrong length never appears under the key;
        // the throw leads to the cancellation below.
        if (copied != meta.size) {
            throw std::runtime_error("The source object [" + *source + "] changed while it was copied");
        }
        content.reset();
        store->byKey.completeMultiPartUpload(upload, std::nullopt);
    } catch (...) {
        try {
            store->byKey.cancelMultiPartUpload(upload);
        } catch (...) {
            // the copy's own failure is the one to report
        }
        throw;
    }
}

void ByKeyApiImpl::deleteBlobByKey(const std::string& catalogId, const std::string& layerId, const std::string& key) {
    mountAndCheckLayer(catalogId, layerId)->byKey.remove(layerId, key);
}

// The store's upload is started first, so a failure there leaves no entry behind.
MultipartInitResponse ByKeyApiImpl::startMultipartUploadByKey(const std::string& catalogId, const std::string& layerId,
                                                              const std::string& key,
                                                              const MultipartUploadByKeyMetadata& metadata) {
    auto store = mountAndCheckLayer(catalogId, layerId);
    // No other thread can reach the entry until it is in the map, so its handle is written without
    // the entry's lock.
    auto entry = std::make_shared<Upload>();
    entry->handle =
        store->byKey.startMultiPartUpload(layerId, key, metadata.contentType, metadata.contentEncoding, std::nullopt);
    auto token = BlobByKeyApi::MultiPartUpload::toToken(entry->handle);
    {
        std::lock_guard lock(uploadsMutex_);
        evictExpired();
        entry->lastUsed = clock_->now();
        // The token is copied into the key, as it is still needed for the response.
        uploads_.insert_or_assign(UploadKey{catalogId, layerId, token}, std::move(entry));
    }
    dropAbandoned();
    return MultipartInitResponse{std::move(token)};
}

// Stores one part, from the body or from another object. The shared lock is held until the part is
// stored, body transfer included, so a completion or cancellation waits for it and evictExpired()
// leaves the upload alone meanwhile.
PartId ByKeyApiImpl::uploadPartByKey(const std::string& catalogId, const std::string& layerId,
                                     const std::string& multipartToken, std::int32_t partNumber,
                                     const std::optional<std::string>& source, const std::optional<std::string>& range,
                                     const BodyReader& body) {
    // Declared outside the try because they are used after it, and in this order because
    // destruction is the reverse: the lock is released before the entry that owns the mutex is let
    // go.
    std::shared_ptr<Upload> entry;
    std::shared_lock<std::shared_mutex> lock;
    std::unique_ptr<Store> store;
    try {
        entry = upload({catalogId, layerId, multipartToken});
        lock = std::shared_lock(entry->lock);
        // Read under the lock, so the state can't change between this check and the storing of the
        // part.
        if (entry->state == MultiPartUploadStatus::Completed) {
            throw std::invalid_argument("Multipart upload is completed");
        }
        if (entry->state == MultiPartUploadStatus::Cancelled) {
            throw std::invalid_argument("Multipart upload is canceled");
        }
        store = mountAndCheckLayer(catalogId, layerId);
    } catch (...) {
        // Answered as if the body had been read first: one beyond the limit is refused before the token is looked
        // at. Read without holding the upload.
        if (lock.owns_lock()) lock.unlock();
        skipBody(body);
        throw;
    }
    if (!source) {
        receiveValue(*store->database, body, [&](const db::ValueBytes& content) {
            store->byKey.uploadPart(entry->handle, partNumber, content);
        });
    } else {
        wholeBody(body);
        const auto meta = store->byKey.getMetadata(layerId, *source);
        base::runtime::SourcePtr content;
        if (range) {
            const auto requested = ByteRange::apply(*range);
            if (requested.start() >= meta.size) {
                throw RangeNotSatisfiableException(
                    "Range not satisfiable: " + *range + " for an object of " + std::to_string(meta.size) + " bytes",
                    meta.size);
            }
            content = store->byKey.read(meta, requested.start(), requested.end());
        } else {
            content = store->byKey.read(meta, std::nullopt, std::nullopt);
        }
        store->byKey.uploadPart(entry->handle, partNumber, base::runtime::readAll(*content));
    }
    // The id is new for each call and isn't recorded; completion selects parts by number.
    return PartId{base::crypto::randomUuid()};
}

void ByKeyApiImpl::completeMultipartUploadByKey(const std::string& catalogId, const std::string& layerId,
                                                const std::string& multipartToken,
                                                const MultipartCompletePayload& parts) {
    const UploadKey key{catalogId, layerId, multipartToken};
    const auto entry = upload(key);
    std::unique_lock lock(entry->lock);
    // Completing twice succeeds without touching the store, so a client that lost the first answer
    // can ask again.
    if (entry->state == MultiPartUploadStatus::Completed) return;
    if (entry->state == MultiPartUploadStatus::Cancelled) {
        throw std::invalid_argument("Cannot complete canceled upload");
    }
    // No list at all leaves `keep` absent, which differs from an empty set made from an empty
    // list. Order and repeats don't matter: 3, 1, 3 gives {1, 3}.
    std::optional<std::set<std::int32_t>> keep;
    if (parts.parts) {
        keep.emplace();
        for (const auto& part : *parts.parts) keep->insert(part.number);
    }
    mountAndCheckLayer(catalogId, layerId)->byKey.completeMultiPartUpload(entry->handle, keep);
    // Set only after the store call succeeded. If that throws, the upload stays pending and can be
    // completed or cancelled later.
    entry->state = MultiPartUploadStatus::Completed;
    finished(key);
}

void ByKeyApiImpl::cancelMultipartUploadByKey(const std::string& catalogId, const std::string& layerId,
                                              const std::string& multipartToken) {
    const UploadKey key{catalogId, layerId, multipartToken};
    const auto entry = upload(key);
    std::unique_lock lock(entry->lock);
    // The mirror of completion: a repeated cancellation succeeds quietly, while a completed upload
    // can't be undone.
    if (entry->state == MultiPartUploadStatus::Cancelled) return;
    if (entry->state == MultiPartUploadStatus::Completed) {
        throw std::invalid_argument("Cannot cancel completed upload");
    }
    mountAndCheckLayer(catalogId, layerId)->byKey.cancelMultiPartUpload(entry->handle);
    entry->state = MultiPartUploadStatus::Cancelled;
    finished(key);
}

MultipartKeyUploadStatus ByKeyApiImpl::getMultipartUploadStatusByKey(const std::string& catalogId,
                                                                     const std::string& layerId,
                                                                     const std::string& multipartToken) {
    const auto entry = upload({catalogId, layerId, multipartToken});
    // Waits for a completion or cancellation in progress, so the answer is the state after it, not
    // one about to change.
    std::shared_lock lock(entry->lock);
    return MultipartKeyUploadStatus{name(entry->state)};
}

}  // namespace ostrel::platform::data::local::dataservice::server::blob::v2
