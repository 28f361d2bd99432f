#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/runtime/Source.h"
#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/dataservice/db/OnCatalogDatabase.h"
#include "platform/data/local/dataservice/db/model/ObjectMetadata.h"
#include "platform/data/local/dataservice/db/objectstore/BlobByIdApi.h"

namespace ostrel::platform::data::local::dataservice::db::objectstore {

// The objects of objectstore layers: a METADATA_OBJECT row per key naming a blob by id of the same layer. Every
// write reads the current row inside its own transaction, so no blob outlives its row. Upload handles and page
// tokens are signed (TokenSigner) and checked against the layer and key (or prefix) of the request.
class BlobByKeyApi : public OnCatalogDatabase {
public:
    struct MultiPartUploadImpl {
        std::string layer;
        std::string key;
        std::string contentType;
        std::optional<std::string> contentEncoding;
        std::optional<std::int64_t> lastModifiedMillis;
        std::string byIdMultiPartUploadToken;
        std::string signature;
        bool operator==(const MultiPartUploadImpl&) const = default;
    };
    struct MultiPartUpload {
        static std::string toToken(const MultiPartUploadImpl& upload);
        // The handle of a token issued for this layer and key; std::invalid_argument for any other text.
        static MultiPartUploadImpl apply(const std::string& token, const std::string& layer, const std::string& key);
    };

    // Where the next page of a listing starts: after the row key `lastKey`, or, when the last item was a common
    // prefix, after every key of that group.
    struct PageTokenImpl {
        std::string layer;
        std::string prefix;
        bool deep = false;
        std::string lastKey;
        bool commonPrefix = false;
        std::string signature;
        bool operator==(const PageTokenImpl&) const = default;
    };
    struct PageToken {
        static std::string toToken(const PageTokenImpl& token);
        // The token of a listing of this layer, parent and depth; std::invalid_argument for any other text.
        static PageTokenImpl apply(const std::string& token, const std::string& layer, const std::string& parent,
                                   bool deep);
    };

    using Clock = std::function<std::chrono::system_clock::time_point()>;

    BlobByKeyApi(CatalogDatabase& database, BlobByIdApi& byId, Clock clock = {})
        : OnCatalogDatabase(database), byId_(byId), clock_(std::move(clock)) {}

    std::optional<model::ObjectMetadata::ObjectMeta> getOptionMetadata(const std::string& layer,
                                                                       const std::string& key);
    // "Object [<key>] does not exist in layer [<layer>]" (not found) for a missing key.
    model::ObjectMetadata::ObjectMeta getMetadata(const std::string& layer, const std::string& key);
    // `getMetadata`, refused as a read of the object is when its blob holds another count of bytes than the row
    // records (the total read in the row's snapshot, none of the data).
    model::ObjectMetadata::ObjectMeta getWholeMetadata(const std::string& layer, const std::string& key);
    // The content; the row and its parts are read in one read transaction.
    base::runtime::SourcePtr get(const std::string& layer, const std::string& key);
    // `get` with the object's metadata, read in the same snapshot as its parts, after `check` (of the layer).
    std::pair<model::ObjectMetadata::ObjectMeta, base::runtime::SourcePtr> getWithMetadata(
        const std::string& layer, const std::string& key, const std::function<void(common::db::Connection&)>& check);
    base::runtime::SourcePtr get(const std::string& layer, const std::string& key, std::int64_t start,
                                 std::optional<std::int64_t> end);
    // The content of the object that `meta` describes (read before), all of it or the bytes `start` to `end`
    // (inclusive), as `get` reads it: refused when its blob holds another count of bytes than `meta.size`; the
    // not-found failure once its blob is gone (the object was replaced or removed meanwhile).
    base::runtime::SourcePtr read(const model::ObjectMetadata::ObjectMeta& meta, std::optional<std::int64_t> start,
                                  std::optional<std::int64_t> end);

    // Writes the object under a new blob id and deletes the replaced blob, in one transaction.
    void put(const std::string& layer, const std::string& key, const ValueBytes& content,
             const std::string& contentType, const std::optional<std::string>& contentEncoding,
             const std::optional<std::chrono::system_clock::time_point>& lastModified);
    void remove(const std::string& layer, const std::string& key);

    MultiPartUploadImpl startMultiPartUpload(const std::string& layer, const std::string& key,
                                             const std::string& contentType,
                                             const std::optional<std::string>& contentEncoding,
                                             const std::optional<std::int64_t>& lastModifiedMillis);
    void uploadPart(const MultiPartUploadImpl& upload, std::int32_t partNumber, const ValueBytes& content);
    void completeMultiPartUpload(const MultiPartUploadImpl& upload, const std::optional<std::set<std::int32_t>>& keep);
    void cancelMultiPartUpload(const MultiPartUploadImpl& upload);

    // The page of items under `parent` in key order (one level, or every object when `deep`), at most `limit` of
    // them, and the token of the next page when more follow.
    std::pair<std::vector<model::ObjectMetadata::Meta>, std::optional<PageTokenImpl>> list(
        const std::string& layer, const std::string& parent, bool deep, std::optional<std::int32_t> limit,
        const std::optional<PageTokenImpl>& pageToken);

private:
    std::chrono::system_clock::time_point now() const;
    BlobByIdApi::MultiPartUploadImpl inner(const MultiPartUploadImpl& upload) const;

    BlobByIdApi& byId_;
    Clock clock_;
};

}  // namespace ostrel::platform::data::local::dataservice::db::objectstore
