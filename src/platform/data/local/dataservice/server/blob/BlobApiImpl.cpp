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
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/model/Validators.h"

namespace ostrel::platform::data::local::dataservice::server::blob {

using common::NoSuchElementException;
using common::server::BlobConflictException;
using db::model::Config;

namespace {}  // namespace

std::int32_t parsePartNumber(const std::optional<std::string>& text) {
    if (!text) throw NoSuchElementException("None.get");
    std::string_view digits = *text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    const auto value = base::text::isDigits(digits) ? base::text::digitsToLong(digits) : std::nullopt;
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
    const auto existing = blobs.getOption(layerId, dataHandle);
    throw BlobConflictException(existing ? static_cast<std::int64_t>(existing->size()) : 0);
}

}  // namespace

BlobApiImpl::BlobApiImpl(std::shared_ptr<db::CatalogMount> catalogs, Settings settings)
    : catalogs_(std::move(catalogs)), settings_(std::move(settings)) {
    if (!settings_.clock) settings_.clock = base::runtime::Clock::system();
}

const std::vector<Config::LayerType>& BlobApiImpl::validLayerTypes() {
    static const std::vector<Config::LayerType> types = {Config::LayerType::Versioned, Config::LayerType::Index,
                                                         Config::LayerType::Stream};
    return types;
}

std::shared_ptr<db::CatalogDatabase> BlobApiImpl::checkValidLayer(const std::string& catalogId,
                                                                  const std::string& layerId) {
    auto catalog = catalogs_->apply(catalogId);
    const auto type = db::config::ConfigApi(*catalog).getLayerType(layerId);
    const auto& valid = validLayerTypes();
    if (std::find(valid.begin(), valid.end(), type) == valid.end()) {
        std::string names;
        for (const auto validType : valid)
            names += (names.empty() ? "" : ",") + std::string(base::text::enumText(validType));
        common::server::require(false, "Invalid layer type [" + std::string(base::text::enumText(type)) +
                                           "]. Must be any of [" + names + "]");
    }
    return catalog;
}

void BlobApiImpl::checkHandleExists(const std::string& catalogId, const std::string& layerId,
                                    const std::string& dataHandle) {
    auto catalog = catalogs_->apply(catalogId);
    if (!db::blob::BlobApi(*catalog).exists(layerId, dataHandle)) {
        throw NoSuchElementException("dataHandle: " + dataHandle + " does not exist in catalog: " + catalogId +
                                     " layer: " + layerId);
    }
}

BlobContent BlobApiImpl::getBlob(const std::string& catalogId, const std::string& layerId,
                                 const std::string& dataHandle) {
    auto catalog = catalogs_->apply(catalogId);
    const auto layer = db::config::ConfigApi(*catalog).getLayer(layerId);
    return BlobContent{layer.contentType(), layer.contentEncoding(),
                       db::blob::BlobApi(*catalog).get(layerId, dataHandle)};
}

void BlobApiImpl::putBlob(const std::string& catalogId, const std::string& layerId, const std::string& dataHandle,
                          const common::db::Bytes& body) {
    auto catalog = checkValidLayer(catalogId, layerId);
    if (body.size() > settings_.maxUploadBytes) {
        throw base::httpserver::RequestBodyTooLargeException("A blob may hold at most " +
                                                             std::to_string(settings_.maxUploadBytes) + " bytes");
    }
    db::blob::BlobApi blobs(*catalog);
    if (!blobs.put(layerId, dataHandle, body)) conflict(blobs, layerId, dataHandle);
}

int BlobApiImpl::deleteBlob(const std::string& catalogId, const std::string& layerId, const std::string& dataHandle) {
    auto catalog = catalogs_->apply(catalogId);
    if (db::config::ConfigApi(*catalog).getLayerType(layerId) != Config::LayerType::Index) {
        throw std::invalid_argument("Deletion is supported for index layers only.");
    }
    return db::blob::BlobApi(*catalog).remove(layerId, dataHandle) ? 1 : 0;
}

BlobInitResponse BlobApiImpl::startMultipartUpload(const std::string& catalogId, const std::string& layerId,
                                                   const std::string& dataHandle, const MultipartUploadMetadata&,
                                                   const std::string& apiUrl) {
    auto catalog = checkValidLayer(catalogId, layerId);
    // Refused before any part is taken, as the blob's own write would refuse it.
    db::model::Validators::validateText(dataHandle, "Data handle");
    db::blob::BlobApi blobs(*catalog);
    if (blobs.exists(layerId, dataHandle)) conflict(blobs, layerId, dataHandle);
    const auto token = base::crypto::randomUuid();
    {
        std::lock_guard lock(mutex_);
        auto upload = std::make_shared<Upload>(settings_.maxUploadBytes);
        upload->lastUsed = settings_.clock->now();
        uploads_.emplace(MultiPartKey{catalogId, layerId, token}, std::move(upload));
    }
    evictExpired();
    using base::http::encodePathSegment;
    const std::string upload = apiUrl + "/catalogs/" + encodePathSegment(catalogId) + "/layers/" +
                               encodePathSegment(layerId) + "/data/" + encodePathSegment(dataHandle) + "/multiparts/" +
                               token;
    return BlobInitResponse{BlobstoreLinks{BlobstoreLink{upload, "PUT"}, BlobstoreLink{upload, "DELETE"},
                                           BlobstoreLink{upload, "GET"}, BlobstoreLink{upload + "/parts", "POST"}}};
}

std::shared_ptr<BlobApiImpl::Upload> BlobApiImpl::find(const MultiPartKey& key) {
    evictExpired();
    std::lock_guard lock(mutex_);
    const auto found = uploads_.find(key);
    if (found == uploads_.end()) return nullptr;
    found->second->lastUsed = settings_.clock->now();
    return found->second;
}

void BlobApiImpl::finished(const MultiPartKey& key) {
    std::lock_guard lock(mutex_);
    finished_.emplace_back(settings_.clock->now(), key);
}

void BlobApiImpl::evictExpired() {
    std::lock_guard lock(mutex_);
    const auto now = settings_.clock->now();
    while (!finished_.empty() && finished_.front().first + settings_.retention <= now) {
        uploads_.erase(finished_.front().second);
        finished_.pop_front();
    }
    // Abandoned uploads: pending and unused for the expiry time. One in use right now (its lock held) is left.
    if (now < nextIdleSweep_) return;
    nextIdleSweep_ = now + settings_.uploadExpiry / 8;
    for (auto entry = uploads_.begin(); entry != uploads_.end();) {
        auto& upload = *entry->second;
        std::unique_lock held(upload.mutex, std::try_to_lock);
        if (held && upload.state == State::Pending && upload.lastUsed + settings_.uploadExpiry <= now) {
            upload.collector.clear();
            upload.state = State::Cancelled;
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
    return uploads_.size();
}

void BlobApiImpl::uploadPart(const std::string& catalogId, const std::string& layerId, const std::string&,
                             const std::string& multiPartToken, const std::optional<std::string>& partNumber,
                             common::db::Bytes body) {
    const auto upload = find({catalogId, layerId, multiPartToken});
    if (!upload) throw NoSuchElementException("");
    std::lock_guard lock(upload->mutex);
    if (upload->state == State::Cancelled) throw NoSuchElementException("");
    const auto number = parsePartNumber(partNumber);
    // A completed upload's collector is built: it refuses the part with "requirement failed".
    upload->collector.put(number, std::move(body));
}

void BlobApiImpl::completeMultipartUpload(const std::string& catalogId, const std::string& layerId,
                                          const std::string& dataHandle, const std::string& multiPartToken,
                                          const MultipartCompleteRequest&) {
    const MultiPartKey key{catalogId, layerId, multiPartToken};
    const auto upload = find(key);
    if (upload) {
        std::lock_guard lock(upload->mutex);
        if (upload->state == State::Completed) return;
    }
    auto catalog = catalogs_->apply(catalogId);
    if (!upload) throw NoSuchElementException("");
    std::lock_guard lock(upload->mutex);
    if (upload->state == State::Completed) return;
    if (upload->state == State::Cancelled) throw NoSuchElementException("");
    db::blob::BlobApi blobs(*catalog);
    // Checked before the parts are joined, and again by the write itself.
    if (blobs.exists(layerId, dataHandle)) conflict(blobs, layerId, dataHandle);
    bool stored = false;
    upload->collector.buildWith([&](const common::db::Bytes& blob) {
        stored = blobs.put(layerId, dataHandle, blob);
        return stored;
    });
    if (!stored) conflict(blobs, layerId, dataHandle);
    upload->state = State::Completed;
    finished(key);
}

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
    if (upload->state == State::Cancelled) return;
    if (upload->state == State::Completed) throw std::invalid_argument("Cannot cancel completed upload");
    upload->collector.clear();
    upload->state = State::Cancelled;
    finished(key);
}

}  // namespace ostrel::platform::data::local::dataservice::server::blob
