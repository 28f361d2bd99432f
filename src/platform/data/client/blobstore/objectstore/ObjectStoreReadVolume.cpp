/*
 * Turns object-store service calls into blobs, metadata and a pull stream of listing entries. A
 * blob fetched with decompression is wrapped in a source that reads nothing until its first pull,
 * then looks at the leading bytes and picks plain or gunzipped output. Listings hold the current
 * page's items plus the future of the next page, so a consumer drains one while the other loads.
 * The callbacks and streams capture shared pointers and copied values instead of the volume, so
 * they stay valid after it is destroyed.
 */
#include "platform/data/client/blobstore/objectstore/ObjectStoreReadVolume.h"

#include <deque>
#include <stdexcept>

#include "platform/data/client/utils/ClientFutures.h"

namespace ostrel::platform::data::client::blobstore::objectstore {

using base::runtime::Chunk;
using namespace service::blobstore;

namespace {

// The chunks taken for the look-ahead, then the rest of the body.
class PrefixedSource final : public base::runtime::Source {
public:
    PrefixedSource(std::deque<Chunk> taken, base::runtime::SourcePtr rest)
        : taken_(std::move(taken)), rest_(std::move(rest)) {}
    std::optional<Chunk> next() override {
        if (!taken_.empty()) {
            auto c = std::move(taken_.front());
            taken_.pop_front();
            return c;
        }
        // A body that ended during the look-ahead is pulled once more here, so rest_ must keep
        // reporting its end.
        return rest_->next();
    }

private:
    std::deque<Chunk> taken_;
    base::runtime::SourcePtr rest_;
};

// Gunzips the body when its first two chunks start with the gzip magic; decided on the first pull.
class SniffingSource final : public base::runtime::Source {
public:
    SniffingSource(std::shared_ptr<const BlobstoreClientExt> ext, base::runtime::SourcePtr body)
        : ext_(std::move(ext)), body_(std::move(body)) {}
    std::optional<Chunk> next() override {
        // body_ is moved away on the first pull, so the choice is made once and later pulls go
        // straight to out_.
        if (!out_) {
            bool gzipped = false;
            auto prefixed = ObjectStoreReadVolume::sniffGzip(std::move(body_), gzipped);
            out_ = ext_->decompressIfNeeded(gzipped, std::move(prefixed));
        }
        return out_->next();
    }

private:
    std::shared_ptr<const BlobstoreClientExt> ext_;
    base::runtime::SourcePtr body_;
    base::runtime::SourcePtr out_;
};

model::ObjectStoreListItem toItem(const ObjectStoreListingItemRaw& raw) {
    model::ObjectStoreListItem item;
    item.name = raw.name;
    if (raw.type == "object") {
        item.keyType = model::ObjectStoreKeyType::Object;
    } else if (raw.type == "commonPrefix") {
        item.keyType = model::ObjectStoreKeyType::CommonPrefix;
    } else {
        // An unknown type fails the pull that converts its page, so no item of that page is handed
        // out.
        throw std::runtime_error(
            "Unexpected key type returned from objectStore, allowed values: [object, commonPrefix] received: [" +
            raw.type + "]");
    }
    item.lastModified = raw.lastModified;
    item.size = raw.size;
    return item;
}

class PagedListSource final : public ObjectStoreListSource {
public:
    using Request = std::function<Future<ObjectStoreListingRaw>(const std::optional<std::string>&)>;
    // The first request runs in the initializer list, which works because request_ is declared
    // before pending_.
    explicit PagedListSource(Request request) : request_(std::move(request)), pending_(request_(std::nullopt)) {}
    std::optional<model::ObjectStoreListItem> next() override {
        // A loop and not a single check: a page may have no items and still carry a token, and
        // must not end the listing.
        while (items_.empty()) {
            if (!pending_) return std::nullopt;
            auto page = pending_->get();
            std::deque<model::ObjectStoreListItem> converted;
            for (const auto& raw : page.items) converted.push_back(toItem(raw));
            pending_.reset();
            // Asking for the next page before this one is consumed gives the look-ahead. Its
            // failure stays in the future until items_ is empty. Without a token pending_ stays
            // empty, which marks the end.
            if (page.pageToken) pending_ = request_(page.pageToken);
            items_ = std::move(converted);
        }
        auto item = std::move(items_.front());
        items_.pop_front();
        return item;
    }

private:
    Request request_;
    std::optional<Future<ObjectStoreListingRaw>> pending_;
    std::deque<model::ObjectStoreListItem> items_;
};

}  // namespace

// Chunks of 1f and then 8b 08 give the head 1f 8b 08, which counts as gzip although the magic is
// split. An empty chunk uses up one of the two pulls, so an empty chunk followed by 1f alone gives
// one byte and counts as plain.
base::runtime::SourcePtr ObjectStoreReadVolume::sniffGzip(base::runtime::SourcePtr source, bool& gzipped) {
    std::deque<Chunk> taken;
    Chunk head;
    for (int i = 0; i < 2; ++i) {
        auto c = source->next();
        if (!c) break;
        // Two bytes from each chunk are enough, as only head[0] and head[1] are compared; the min
        // keeps the range inside a shorter chunk.
        head.insert(head.end(), c->begin(),
                    c->begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(2, c->size())));
        taken.push_back(std::move(*c));
    }
    gzipped = head.size() >= 2 && head[0] == std::byte{0x1f} && head[1] == std::byte{0x8b};
    return std::make_unique<PrefixedSource>(std::move(taken), std::move(source));
}

ObjectStoreReadVolume::ObjectStoreReadVolume(ObjectStoreReadVolumeConfiguration config,
                                             std::shared_ptr<const BlobstoreClientExt> blobstoreExt,
                                             std::shared_ptr<ObjectStoreService> service)
    : config_(std::move(config)), ext_(std::move(blobstoreExt)), service_(std::move(service)) {}

Future<Blob> ObjectStoreReadVolume::getBlob(const std::string& key, const model::ByteRange& range,
                                            bool applyDecompression) {
    auto ext = ext_;
    std::optional<std::string> accessType;
    // Without a preferred access type the parameter stays empty and is passed on that way.
    if (auto preferred = ext_->preferredBlobAccessType()) accessType = (*preferred)->asQueryParam();
    return service_->getBlob(config_.layerId, key, range, accessType)
        .map(
            [ext, applyDecompression](const ResponseEntity& entity) {
                if (!applyDecompression) return Blob{entity.body};
                // Wrapping the body does not read it, so the future completes before any sniffing
                // or decompression takes place.
                return Blob{ResponseBody::streamed(std::make_unique<SniffingSource>(ext, entity.body->takeSource()))};
            },
            ext_->clientExecutionContext().executionContext());
}

Future<model::ObjectMetadata> ObjectStoreReadVolume::getMetadata(const std::string& key) {
    return service_->getBlobMetadata(config_.layerId, key)
        .map(
            [](const ObjectStoreMetadataRaw& raw) {
                model::ObjectMetadata m;
                m.lastModified = raw.lastModified;
                m.size = raw.contentLength;
                m.contentType = raw.contentType;
                // Only the exact value "gzip" is mapped; any other encoding leaves the field at
                // its default.
                if (raw.contentEncoding && *raw.contentEncoding == "gzip")
                    m.contentEncoding = model::ContentEncoding::gzip;
                return m;
            },
            ext_->clientExecutionContext().executionContext());
}

std::unique_ptr<ObjectStoreListSource> ObjectStoreReadVolume::list(const std::optional<std::string>& parent,
                                                                   std::optional<std::int32_t> limit, bool recursive) {
    auto service = service_;
    auto layerId = config_.layerId;
    // The limit goes unchanged with each page request, and the stream itself does not count items
    // against it.
    return std::make_unique<PagedListSource>(
        [service, layerId, parent, limit, recursive](const std::optional<std::string>& token) {
            return service->listBlobs(layerId, parent, limit, token, recursive);
        });
}

}  // namespace ostrel::platform::data::client::blobstore::objectstore
