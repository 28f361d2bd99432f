/*
 * Stores, reads and deletes the blobs of a catalog, sent in one request or as a multipart upload.
 * A body too large for one value is written as a run of pieces that belongs to no blob until
 * putRuns ties it to a handle; until then the code holding the run must discard it on failure.
 * Multipart uploads are tracked in `uploads_`, from their start through their parts to completion
 * or cancellation, and are dropped after a retention or idle time. `mutex_` guards that map and
 * its times, while an upload's own mutex guards its state and its collected parts.
 */
#include "platform/data/local/dataservice/server/blob/BlobApiImpl.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "base/crypto/SecureRandom.h"
#include "base/http/HttpClient.h"
#include "base/httpserver/Router.h"
#include "base/text/EnumText.h"
#include "base/text/Text.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/db/WriteScopes.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/model/Validators.h"
#include "platform/data/local/dataservice/server/blob/BlobApiServlet.h"

namespace ostrel::platform::data::local::dataservice::server::blob {

using common::NoSuchElementException;
using common::server::BlobConflictException;
using db::model::Config;

namespace {}  // namespace

// Reads an optional sign and digits as a 32-bit number: "+7" gives 7 and "-2147483648" is still
// accepted, while "2147483648" is one too large and is refused as malformed. An absent number is
// reported as not found, not as malformed.
std::int32_t parsePartNumber(const std::optional<std::string>& text) {
    if (!text) throw NoSuchElementException("None.get");
    std::string_view digits = *text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    const auto value = base::text::isDigits(digits) ? base::text::digitsToLong(digits) : std::nullopt;
    // The 0 for unreadable digits is only a placeholder: the test of `value` below refuses them.
    // The range is checked in 64 bits, before the cast could cut the number.
    const std::int64_t signedValue = value ? (negative ? -*value : *value) : 0;
    if (!value || signedValue < std::numeric_limits<std::int32_t>::min() ||
        signedValue > std::numeric_limits<std::int32_t>::max()) {
        throw common::server::MalformedNumberException("For input string: \"" + *text + "\"");
    }
    return static_cast<std::int32_t>(signedValue);
}

namespace {

std::string tokenMessage(const std::string& token) {
    return "Multipart token " + token + " does not exist";
}

// The conflict for a handle that holds a blob: its length.
[[noreturn]] void conflict(db::blob::BlobApi& blobs, const std::string& layerId, const std::string& dataHandle) {
    // The size is read afresh, so a blob removed since the handle was seen as taken is reported
    // with length 0.
    const auto existing = blobs.sizeOf(layerId, dataHandle);
    throw BlobConflictException(existing ? static_cast<std::int64_t>(*existing) : 0);
}

}  // namespace

BlobApiImpl::BlobApiImpl(std::shared_ptr<db::CatalogMount> catalogs, Settings settings)
    : catalogs_(std::move(catalogs)), settings_(std::move(settings)) {
    // Expiry and retention are measured with this clock, so it must be set before the first
    // upload.
    if (!settings_.clock) settings_.clock = base::runtime::Clock::system();
}

const std::vector<Config::LayerType>& BlobApiImpl::validLayerTypes() {
    static const std::vector<Config::LayerType> types = {Config::LayerType::Versioned, Config::LayerType::Index,
                                                         Config::LayerType::Stream};
    return types;
}

bool BlobApiImpl::takesBlobs(Config::LayerType type) {
    const auto& valid = validLayerTypes();
    return std::find(valid.begin(), valid.end(), type) != valid.end();
}

void BlobApiImpl::requireTakesBlobs(Config::LayerType type) {
    if (takesBlobs(type)) return;
    std::string names;
    for (const auto validType : validLayerTypes())
        names += (names.empty() ? "" : ",") + std::string(base::text::enumText(validType));
    common::server::require(
        false, "Invalid layer type [" + std::string(base::text::enumText(type)) + "]. Must be any of [" + names + "]");
}

// Gives the opened catalog and whether the handle is taken; a layer that takes no blobs is refused
// by exception. The answer holds for the moment of the read only: another request may take the
// handle afterwards, which is why callers also test the result of their insert.
std::pair<std::shared_ptr<db::CatalogDatabase>, bool> BlobApiImpl::checkValidLayer(const std::string& catalogId,
                                                                                   const std::string& layerId,
                                                                                   const std::string& dataHandle) {
    auto catalog = catalogs_->apply(catalogId);
    db::config::ConfigApi config(*catalog);
    struct Found {
        std::optional<std::string> type;
        bool taken = false;
    };
    // One snapshot, one connection: the handle is looked up only in a layer that takes blobs.
    const auto found = catalog->run<Found>([&](common::db::Connection& connection) {
        Found read{db::config::ConfigApi::storedLayerType(connection, layerId)};
        if (read.type && takesBlobs(config.layerType(read.type, layerId))) {
            read.taken = db::blob::BlobApi::existsOn(connection, layerId, dataHandle);
        }
        return read;
    });
    // Judged after the read has ended. For a refused layer `taken` is still false because the
    // handle was not looked up, but the caller does not get to see it.
    requireTakesBlobs(config.layerType(found.type, layerId));
    return {std::move(catalog), found.taken};
}

void BlobApiImpl::checkHandleExists(const std::string& catalogId, const std::string& layerId,
                                    const std::string& dataHandle) {
    auto catalog = catalogs_->apply(catalogId);
    // The layer is not checked separately; the failure names catalog, layer and handle together.
    if (!db::blob::BlobApi(*catalog).exists(layerId, dataHandle)) {
        throw NoSuchElementException("dataHandle: " + dataHandle + " does not exist in catalog: " + catalogId +
                                     " layer: " + layerId);
    }
}

BlobStream BlobApiImpl::getBlob(const std::string& catalogId, const std::string& layerId,
                                const std::string& dataHandle) {
    auto catalog = catalogs_->apply(catalogId);
    struct Found {
        std::optional<std::pair<std::string, std::optional<std::string>>> content;
        std::optional<std::pair<std::uint64_t, base::runtime::SourcePtr>> opened;
    };
    // One snapshot, one connection: the blob is looked up only in a layer that exists.
    db::blob::BlobApi blobs(*catalog);
    auto found = catalog->run<Found>([&](common::db::Connection& connection) {
        Found read{db::config::ConfigApi::storedContent(connection, layerId), std::nullopt};
        if (read.content) read.opened = blobs.openOn(connection, layerId, dataHandle);
        return read;
    });
    // Tested before the blob: without a layer the blob was not looked up, so `opened` is empty too
    // and would hide the real reason.
    if (!found.content) db::config::ConfigApi::layerMissing(layerId);
    if (!found.opened) throw NoSuchElementException("None.get");
    return BlobStream{std::move(found.content->first), std::move(found.content->second), found.opened->first,
                      std::move(found.opened->second)};
}

// A body announced within PieceBytes is read first and checked inside its insert. A larger one, or
// one without an announced length, has its layer and handle checked first. What arrived then
// decides the storage: an unannounced body of 10 bytes still becomes one value, and one beyond
// PieceBytes becomes a run of pieces.
void BlobApiImpl::putBlob(const std::string& catalogId, const std::string& layerId, const std::string& dataHandle,
                          const BodyReader& body) {
    // A body announced as small enough for one value is read first, and the layer's check, the handle's and the
    // insert are one write. Any other is checked before it is read: a taken handle costs no write.
    const bool small = body.announced && *body.announced <= db::blob::PieceBytes;
    std::shared_ptr<db::CatalogDatabase> catalog;
    if (small) {
        catalog = catalogs_->apply(catalogId);
    } else {
        const auto [checked, taken] = checkValidLayer(catalogId, layerId, dataHandle);
        catalog = checked;
        if (taken) {
            db::blob::BlobApi blobs(*catalog);
            conflict(blobs, layerId, dataHandle);
        }
    }
    db::blob::BlobApi blobs(*catalog);
    db::blob::PieceWriter writer(*catalog);
    // A bad layer or a taken handle is reported before a failure of the body, as when checked first.
    const auto checkFirst = [&] {
        // Any other body had this check before it was read.
        if (!small) return;
        const auto [checked, taken] = checkValidLayer(catalogId, layerId, dataHandle);
        if (taken) conflict(blobs, layerId, dataHandle);
    };
    try {
        receiveBody(body, writer, settings_.maxUploadBytes);
    } catch (...) {
        // If this throws, its failure replaces that of the body; otherwise the body's own is
        // thrown on.
        checkFirst();
        throw;
    }
    // A blob of one piece or less is kept as one value, as every build reads it.
    if (!writer.stored() && writer.size() <= db::blob::PieceBytes) {
        bool stored = false;
        if (small) {
            db::config::ConfigApi config(*catalog);
            // Checks, then the one insert.
            const common::db::SingleStatementWrites singleStatement;
            // The layer check and the insert share one transaction, so the layer cannot change
            // between them.
            stored = catalog->write(common::db::transactionally<bool>([&](common::db::Connection& connection) {
                const auto type = db::config::ConfigApi::storedLayerType(connection, layerId);
                requireTakesBlobs(config.layerType(type, layerId));
                // Comes after the layer's check, so a bad layer is reported ahead of a bad handle.
                db::model::Validators::validateText(dataHandle, "Data handle");
                // The action is run on the connection of the open transaction, which makes the
                // insert part of it.
                return blobs.putAction(layerId, dataHandle, writer.buffered())(connection);
            }));
        } else {
            stored = blobs.put(layerId, dataHandle, writer.buffered());
        }
        // The insert reports false for a handle that already holds a blob, also when another
        // request took it after an earlier check.
        if (!stored) conflict(blobs, layerId, dataHandle);
        return;
    }
    // Has an effect only for a body that was announced as small but outgrew one piece.
    checkFirst();
    const auto run = writer.finish();
    bool stored = false;
    try {
        stored = blobs.putRuns(layerId, dataHandle, {run});
    } catch (...) {
        // The run has no blob to belong to, so its pieces are removed before the failure goes on.
        discard(catalogId, {run});
        throw;
    }
    if (!stored) {
        // Must come before conflict(), which does not return.
        discard(catalogId, {run});
        conflict(blobs, layerId, dataHandle);
    }
}

// Removes the pieces of runs that no blob will use. It is called while other failures are being
// handled, so it swallows its own: a failed removal must not replace the error the client should
// get.
void BlobApiImpl::discard(const std::string& catalogId, const std::vector<db::blob::PieceRun>& runs) noexcept {
    if (runs.empty()) return;
    try {
        auto catalog = catalogs_->apply(catalogId);
        db::blob::BlobApi blobs(*catalog);
        for (const auto& run : runs) blobs.discardRunOrLeave(run.id);
    } catch (...) {
        // The catalog is gone: its runs went with it.
    }
}

int BlobApiImpl::deleteBlob(const std::string& catalogId, const std::string& layerId, const std::string& dataHandle) {
    auto catalog = catalogs_->apply(catalogId);
    // The layer is checked before the handle, so a layer of another type is refused even when it
    // has no such blob. In an index layer a missing blob is no error and counts as 0.
    if (db::config::ConfigApi(*catalog).getLayerType(layerId) != Config::LayerType::Index) {
        throw std::invalid_argument("Deletion is supported for index layers only.");
    }
    return db::blob::BlobApi(*catalog).remove(layerId, dataHandle) ? 1 : 0;
}

BlobInitResponse BlobApiImpl::startMultipartUpload(const std::string& catalogId, const std::string& layerId,
                                                   const std::string& dataHandle, const MultipartUploadMetadata&,
                                                   const std::string& apiUrl) {
    const auto [catalog, taken] = checkValidLayer(catalogId, layerId, dataHandle);
    // Refused before any part is taken, as the blob's own write would refuse it.
    db::model::Validators::validateText(dataHandle, "Data handle");
    db::blob::BlobApi blobs(*catalog);
    if (taken) conflict(blobs, layerId, dataHandle);
    const auto token = base::crypto::randomUuid();
    {
        std::lock_guard lock(mutex_);
        auto upload = std::make_shared<Upload>(settings_.maxUploadBytes);
        // Set before the upload enters the map; the idle sweep would otherwise compare an unset
        // time.
        upload->lastUsed = settings_.clock->now();
        uploads_.emplace(MultiPartKey{catalogId, layerId, token}, std::move(upload));
    }
    // Called after the block above has released `mutex_`, because evictExpired() locks it itself.
    evictExpired();
    using base::http::encodePathSegment;
    // The ids are encoded one by one, so a handle containing a slash remains a single path segment
    // in the links.
    const std::string upload = apiUrl + "/catalogs/" + encodePathSegment(catalogId) + "/layers/" +
                               encodePathSegment(layerId) + "/data/" + encodePathSegment(dataHandle) + "/multiparts/" +
                               token;
    return BlobInitResponse{BlobstoreLinks{BlobstoreLink{upload, "PUT"}, BlobstoreLink{upload, "DELETE"},
                                           BlobstoreLink{upload, "GET"}, BlobstoreLink{upload + "/parts", "POST"}}};
}

// Looks up an upload and marks it as used; null when the key is unknown or already evicted. The
// caller shares ownership, so the upload may leave the map while it is in use. Its state must
// therefore be checked under its own mutex.
std::shared_ptr<BlobApiImpl::Upload> BlobApiImpl::find(const MultiPartKey& key) {
    evictExpired();
    std::lock_guard lock(mutex_);
    const auto found = uploads_.find(key);
    if (found == uploads_.end()) return nullptr;
    // Guarded by `mutex_`, as in the sweep that reads it, and not by the upload's mutex.
    found->second->lastUsed = settings_.clock->now();
    return found->second;
}

// Starts the retention time of a completed or cancelled upload. Callers hold the upload's mutex
// here, so the lock order is upload first, then `mutex_`.
void BlobApiImpl::finished(const MultiPartKey& key) {
    std::lock_guard lock(mutex_);
    finished_.emplace_back(settings_.clock->now(), key);
}

// Runs as part of starting, finding and counting uploads.
void BlobApiImpl::evictExpired() {
    std::vector<std::pair<std::string, std::vector<db::blob::PieceRun>>> abandoned;
    {
        std::lock_guard lock(mutex_);
        evictExpiredLocked(abandoned);
    }
    // Their pieces go outside the service's lock: deleting them is database work.
    for (const auto& [catalogId, runs] : abandoned) discard(catalogId, runs);
}

void BlobApiImpl::evictExpiredLocked(std::vector<std::pair<std::string, std::vector<db::blob::PieceRun>>>& abandoned) {
    const auto now = settings_.clock->now();
    // Entries are appended as uploads finish, so the oldest is in front and the loop stops at the
    // first one still retained. With a retention of 60 seconds, an upload finished at second 100
    // goes at second 160.
    while (!finished_.empty() && finished_.front().first + settings_.retention <= now) {
        uploads_.erase(finished_.front().second);
        finished_.pop_front();
    }
    // Abandoned uploads: pending and unused for the expiry time. One in use right now (its lock held) is left.
    if (now < nextIdleSweep_) return;
    // Limits how often the whole map is scanned. With an expiry of 24 hours that is at most once
    // in 3 hours, so an idle upload may outlast its expiry by about 3 hours, or longer when no
    // call comes in.
    nextIdleSweep_ = now + settings_.uploadExpiry / 8;
    for (auto entry = uploads_.begin(); entry != uploads_.end();) {
        auto& upload = *entry->second;
        // Only tried, not waited for: a thread in finished() holds an upload's mutex and waits for
        // `mutex_`, which is held here, so waiting could deadlock.
        std::unique_lock held(upload.mutex, std::try_to_lock);
        if (held && upload.state == State::Pending && upload.lastUsed + settings_.uploadExpiry <= now) {
            abandoned.emplace_back(std::get<0>(entry->first), upload.collector.clear());
            // A request that found this upload earlier still shares it and learns from this state
            // that it has ended.
            upload.state = State::Cancelled;
            // Erasing may destroy the upload together with its mutex, so the lock has to be
            // released first.
            held.unlock();
            entry = uploads_.erase(entry);
        } else {
            ++entry;
        }
    }
}

std::size_t BlobApiImpl::uploadCount() {
    evictExpired();
    std::lock_guard lock(mutex_);
    // Includes finished uploads that are still within their retention time.
    return uploads_.size();
}

void BlobApiImpl::uploadPart(const std::string& catalogId, const std::string& layerId, const std::string&,
                             const std::string& multiPartToken, const std::optional<std::string>& partNumber,
                             const BodyReader& body) {
    const auto upload = find({catalogId, layerId, multiPartToken});
    if (!upload) throw NoSuchElementException("");
    {
        std::lock_guard lock(upload->mutex);
        if (upload->state == State::Cancelled) throw NoSuchElementException("");
    }
    // Parsed after the upload's check, so an unknown token is reported ahead of a bad number.
    const auto number = parsePartNumber(partNumber);
    // The part is stored outside the upload's lock, so that the parts of one upload arrive side by side.
    auto catalog = catalogs_->apply(catalogId);
    db::blob::PieceWriter writer(*catalog);
    receiveBody(body, writer, settings_.maxUploadBytes);
    const auto run = writer.finish();
    std::optional<db::blob::PieceRun> replaced;
    try {
        std::lock_guard lock(upload->mutex);
        // Checked again, since the upload may have been cancelled while the body was being stored.
        if (upload->state == State::Cancelled) throw NoSuchElementException("");
        // A completed upload's collector is built: it refuses the part with "requirement failed".
        replaced = upload->collector.put(number, run);
    } catch (...) {
        discard(catalogId, {run});
        throw;
    }
    // A part sent again takes the place of the earlier one: when part 3 arrives twice, the first
    // run is removed here, after the lock is released.
    if (replaced) discard(catalogId, {*replaced});
}

void BlobApiImpl::completeMultipartUpload(const std::string& catalogId, const std::string& layerId,
                                          const std::string& dataHandle, const std::string& multiPartToken,
                                          const MultipartCompleteRequest& request) {
    const MultiPartKey key{catalogId, layerId, multiPartToken};
    const auto upload = find(key);
    if (upload) {
        std::lock_guard lock(upload->mutex);
        // Repeating a completion succeeds without opening the catalog, for as long as the finished
        // upload is retained.
        if (upload->state == State::Completed) return;
    }
    auto catalog = catalogs_->apply(catalogId);
    if (!upload) throw NoSuchElementException("");
    // Held to the end, so two completions cannot both join the parts: the second waits here and
    // then returns at the next check.
    std::lock_guard lock(upload->mutex);
    if (upload->state == State::Completed) return;
    if (upload->state == State::Cancelled) throw NoSuchElementException("");
    // A listed part that is not kept (refused, or never sent) would leave the blob short of bytes the client
    // counts on: nothing is stored and the upload stays pending.
    if (request.parts) {
        std::vector<std::int32_t> listed;
        for (const auto& part : *request.parts) {
            // Entries without a number are left out of the comparison.
            if (part.number) listed.push_back(*part.number);
        }
        // With parts 1 and 3 kept and 1, 2 and 3 listed, the failure names part 2.
        const auto absent = upload->collector.missing(listed);
        if (!absent.empty()) {
            std::string numbers;
            for (const auto number : absent) numbers += (numbers.empty() ? "" : ", ") + std::to_string(number);
            throw std::invalid_argument("The multipart upload " + multiPartToken + " holds no part " + numbers +
                                        " of those its completion lists");
        }
    }
    db::blob::BlobApi blobs(*catalog);
    // Checked before the parts are joined, and again by the write itself.
    if (blobs.exists(layerId, dataHandle)) conflict(blobs, layerId, dataHandle);
    bool stored = false;
    upload->collector.buildWith([&](const std::vector<db::blob::PieceRun>& runs) {
        stored = blobs.putRuns(layerId, dataHandle, runs);
        return stored;
    });
    // Throws before the state changes, so the upload stays pending when another write took the
    // handle in the meantime.
    if (!stored) conflict(blobs, layerId, dataHandle);
    upload->state = State::Completed;
    finished(key);
}

// Finished uploads keep answering until their retention ends; after that the token is reported as
// not existing. Asking goes through find() and so also counts as use, which postpones the idle
// expiry of a pending upload.
BlobstoreStatus BlobApiImpl::getMultipartUploadStatus(const std::string& catalogId, const std::string& layerId,
                                                      const std::string&, const std::string& multiPartToken) {
    const auto upload = find({catalogId, layerId, multiPartToken});
    if (!upload) throw NoSuchElementException(tokenMessage(multiPartToken));
    std::lock_guard lock(upload->mutex);
    switch (upload->state) {
        case State::Completed:
            return BlobstoreStatus{"completed"};
        case State::Cancelled:
            return BlobstoreStatus{"cancelled"};
        case State::Pending:
            break;
    }
    return BlobstoreStatus{"pending"};
}

void BlobApiImpl::cancelMultipartUpload(const std::string& catalogId, const std::string& layerId, const std::string&,
                                        const std::string& multiPartToken) {
    const MultiPartKey key{catalogId, layerId, multiPartToken};
    const auto upload = find(key);
    if (!upload) throw NoSuchElementException(tokenMessage(multiPartToken));
    std::lock_guard lock(upload->mutex);
    // Cancelling twice is harmless and does not restart the retention time.
    if (upload->state == State::Cancelled) return;
    if (upload->state == State::Completed) throw std::invalid_argument("Cannot cancel completed upload");
    // discard() does not throw, so pieces that cannot be removed do not keep the upload from
    // becoming cancelled. A part still arriving finds that state once it gets the lock and
    // discards its own run.
    discard(catalogId, upload->collector.clear());
    upload->state = State::Cancelled;
    finished(key);
}

}  // namespace ostrel::platform::data::local::dataservice::server::blob
