/*
 * Stores and serves the objects of a layer by key. A METADATA_OBJECT row names the blob that holds
 * an object's content, and the bytes go through `byId_`. Reads look the row up inside the read
 * transaction that also finds the blob, so row and content come from one snapshot. Writes pair the
 * row change with the retirement of the former blob in one transaction. Multipart uploads and
 * listing pages keep their state in signed handles that travel with the client; their signatures
 * are computed anew and compared before the handles are used.
 */
#include "platform/data/local/dataservice/db/objectstore/BlobByKeyApi.h"

#include <boost/json.hpp>
#include <stdexcept>

#include "base/crypto/SecureRandom.h"
#include "base/text/Utf8.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/model/Validators.h"
#include "platform/data/local/dataservice/db/module/BlobByKeyModule.h"
#include "platform/data/local/dataservice/db/objectstore/TokenSigner.h"
#include "platform/data/local/dataservice/db/utils/Utils.h"

namespace ostrel::platform::data::local::dataservice::db::objectstore {

using common::db::Bytes;
using common::db::Connection;
using common::db::Value;
using model::ObjectMetadata;
using ObjectTable = module::BlobByKeyModule::ObjectTable;

namespace {

// The purpose strings go to the signer together with the fields, one for each kind of handle; the
// `What` strings only name the handle in failures.
constexpr const char* uploadPurpose = "blob-by-key-upload";
constexpr const char* uploadWhat = "multipart upload token";
constexpr const char* pagePurpose = "object-listing-page";
constexpr const char* pageWhat = "page token";

// The column list is shared by the selects and the upsert, so `readObject` and `values` must
// follow its order: layer, key, blob id, content type, content encoding, last modified, size. A
// new column needs a change in both and one more placeholder.
const std::string selectObject = std::string("SELECT ") + ObjectTable::columns + " FROM \"METADATA_OBJECT\" ";
const std::string byKey = selectObject + "WHERE \"LAYER\" = ? AND \"KEY\" = ?";
const std::string upsert = std::string("INSERT OR REPLACE INTO \"METADATA_OBJECT\" (") + ObjectTable::columns +
                           ") VALUES (?, ?, ?, ?, ?, ?, ?)";

// Drops what is finer than a millisecond, so a time passed in with microseconds does not come back
// from the row unchanged.
std::int64_t toMillis(std::chrono::system_clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

std::chrono::system_clock::time_point fromMillis(std::int64_t millis) {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(millis));
}

ObjectMetadata::ObjectMeta readObject(SQLite::Statement& row) {
    // The encoding is the one nullable column; reading it as plain text would blur the difference
    // between no encoding and an empty one.
    std::optional<std::string> encoding;
    if (!row.getColumn(4).isNull()) encoding = row.getColumn(4).getString();
    return {row.getColumn(0).getString(),
            row.getColumn(1).getString(),
            row.getColumn(2).getString(),
            row.getColumn(3).getString(),
            encoding,
            fromMillis(row.getColumn(5).getInt64()),
            row.getColumn(6).getInt64()};
}

std::vector<Value> values(const ObjectMetadata::ObjectMeta& meta) {
    return {meta.layer,
            meta.key,
            meta.blobId,
            meta.contentType,
            common::db::toValue(meta.contentEncoding),
            toMillis(meta.lastModified),
            meta.size};
}

// Takes the caller's connection so that the row is read in the caller's transaction: a write then
// retires exactly the blob that its own upsert or delete unlinks. A missing key gives an empty
// result, and each caller decides whether that is a failure.
std::optional<ObjectMetadata::ObjectMeta> currentRow(Connection& connection, const std::string& layer,
                                                     const std::string& key) {
    std::optional<ObjectMetadata::ObjectMeta> meta;
    connection.query(byKey, {layer, key}, [&](SQLite::Statement& row) { meta = readObject(row); });
    return meta;
}

std::string keyNotFound(const std::string& layer, const std::string& key) {
    return "Object [" + key + "] does not exist in layer [" + layer + "]";
}

// The blob of an object, as a read of it takes it.
BlobByIdApi::Target targetOf(const ObjectMetadata::ObjectMeta& meta) {
    // Passing the recorded size is what lets the read refuse a blob whose parts add up to another
    // count of bytes.
    return {meta.blobId, meta.size, "the object " + meta.key + " of layer " + meta.layer};
}

// An absent option and an empty text sign differently.
std::string option(const std::optional<std::string>& value) {
    // For example, no encoding signs as "0", an empty one as "1" and "gzip" as "1gzip".
    return value ? "1" + *value : "0";
}

// Signs the fields of the handle except the signature itself, in a fixed order. The inner blob
// token is among them, so it cannot be moved to a handle for another key. A new field of the
// handle has to be added here too, or it could be changed without breaking the signature.
std::string uploadSignature(const BlobByKeyApi::MultiPartUploadImpl& u) {
    const auto millis =
        u.lastModifiedMillis ? std::optional<std::string>(std::to_string(*u.lastModifiedMillis)) : std::nullopt;
    return TokenSigner::sign(uploadPurpose, {u.layer, u.key, u.contentType, option(u.contentEncoding), option(millis),
                                             u.byIdMultiPartUploadToken});
}

// The booleans are signed as "1" and "0", and the position in the listing is signed along with the
// layer, prefix and depth that it belongs to.
std::string pageSignature(const BlobByKeyApi::PageTokenImpl& t) {
    return TokenSigner::sign(pagePurpose,
                             {t.layer, t.prefix, t.deep ? "1" : "0", t.lastKey, t.commonPrefix ? "1" : "0"});
}

bool sameSignature(const std::string& expected, const std::string& given) {
    return TokenSigner::same(expected, given);
}

void verifyUpload(const BlobByKeyApi::MultiPartUploadImpl& upload) {
    if (!sameSignature(uploadSignature(upload), upload.signature)) TokenSigner::invalid(uploadWhat);
}

// Keys travel inside JSON tokens (page tokens, upload handles), so they must be UTF-8 text; like every id, they
// hold no NUL.
void requireUtf8(const std::string& text, const char* what) {
    model::Validators::validateText(text, what);
}

// Ends a non-empty parent with a slash so that only whole path segments match: "a" and "a/" both
// give "a/", which leaves out a key such as "ab". An empty parent stays empty and matches the
// whole layer.
std::string prefixOf(const std::string& parent) {
    return parent.empty() || parent.back() == '/' ? parent : parent + "/";
}

}  // namespace

std::string BlobByKeyApi::MultiPartUpload::toToken(const MultiPartUploadImpl& upload) {
    boost::json::object json{{"layer", upload.layer}, {"key", upload.key}, {"contentType", upload.contentType}};
    // An absent option writes no member at all. `apply` has to read that back as absent, because
    // the signature tells absent from empty.
    if (upload.contentEncoding) json["contentEncoding"] = *upload.contentEncoding;
    if (upload.lastModifiedMillis) json["lastModifiedMillis"] = *upload.lastModifiedMillis;
    json["byIdMultiPartUploadToken"] = upload.byIdMultiPartUploadToken;
    json["signature"] = upload.signature;
    return utils::Utils::Tokenizer::toToken(boost::json::value(std::move(json)));
}

// Rebuilds the handle field by field, then checks the signature over the rebuilt fields, and only
// then compares layer and key with the request. A genuine handle of another object therefore fails
// in the same way as a damaged one.
BlobByKeyApi::MultiPartUploadImpl BlobByKeyApi::MultiPartUpload::apply(const std::string& token,
                                                                       const std::string& layer,
                                                                       const std::string& key) {
    const auto json = TokenSigner::decode(token, uploadWhat);
    MultiPartUploadImpl upload;
    upload.layer = TokenSigner::text(json, "layer", uploadWhat);
    upload.key = TokenSigner::text(json, "key", uploadWhat);
    upload.contentType = TokenSigner::text(json, "contentType", uploadWhat);
    upload.contentEncoding = TokenSigner::optionalText(json, "contentEncoding", uploadWhat);
    if (const auto* millis = json.if_contains("lastModifiedMillis"); millis != nullptr && !millis->is_null()) {
        // Boost.JSON holds a fraction as a double and an integer above the int64 range as uint64,
        // so both are refused here rather than converted.
        if (!millis->is_int64()) TokenSigner::invalid(uploadWhat);
        upload.lastModifiedMillis = millis->as_int64();
    }
    upload.byIdMultiPartUploadToken = TokenSigner::text(json, "byIdMultiPartUploadToken", uploadWhat);
    upload.signature = TokenSigner::text(json, "signature", uploadWhat);
    verifyUpload(upload);
    if (upload.layer != layer || upload.key != key) TokenSigner::invalid(uploadWhat);
    return upload;
}

std::string BlobByKeyApi::PageToken::toToken(const PageTokenImpl& token) {
    return utils::Utils::Tokenizer::toToken(boost::json::value{{"layer", token.layer},
                                                               {"prefix", token.prefix},
                                                               {"deep", token.deep},
                                                               {"lastKey", token.lastKey},
                                                               {"commonPrefix", token.commonPrefix},
                                                               {"signature", token.signature}});
}

BlobByKeyApi::PageTokenImpl BlobByKeyApi::PageToken::apply(const std::string& text, const std::string& layer,
                                                           const std::string& parent, bool deep) {
    const auto json = TokenSigner::decode(text, pageWhat);
    // Relies on `invalid` not returning: the value is dereferenced right after the check.
    auto flag = [&](const char* name) {
        const auto* value = json.if_contains(name);
        if (value == nullptr || !value->is_bool()) TokenSigner::invalid(pageWhat);
        return value->as_bool();
    };
    PageTokenImpl token{TokenSigner::text(json, "layer", pageWhat),
                        TokenSigner::text(json, "prefix", pageWhat),
                        flag("deep"),
                        TokenSigner::text(json, "lastKey", pageWhat),
                        flag("commonPrefix"),
                        TokenSigner::text(json, "signature", pageWhat)};
    // The parent goes through `prefixOf` before the comparison, so a token issued for parent "a"
    // also serves a request for "a/". A changed depth is refused because `lastKey` would then mark
    // a place in a different sequence of items.
    if (!sameSignature(pageSignature(token), token.signature) || token.layer != layer ||
        token.prefix != prefixOf(parent) || token.deep != deep) {
        TokenSigner::invalid(pageWhat);
    }
    return token;
}

// An empty `clock_` means the system clock. The time is cut to milliseconds, the precision of the
// stored column, so that a time taken here equals the one later read from the row.
std::chrono::system_clock::time_point BlobByKeyApi::now() const {
    const auto time = clock_ ? clock_() : std::chrono::system_clock::now();
    return std::chrono::time_point_cast<std::chrono::milliseconds>(time);
}

// Gives the blob handle inside an object handle. The outer signature is checked again because
// callers pass a plain struct that need not have come from `apply`; the inner token then has its
// own signature checked, and both must name the same layer.
BlobByIdApi::MultiPartUploadImpl BlobByKeyApi::inner(const MultiPartUploadImpl& upload) const {
    verifyUpload(upload);
    auto byId = BlobByIdApi::MultiPartUpload::apply(upload.byIdMultiPartUploadToken);
    if (byId.layer != upload.layer) TokenSigner::invalid(uploadWhat);
    return byId;
}

std::optional<ObjectMetadata::ObjectMeta> BlobByKeyApi::getOptionMetadata(const std::string& layer,
                                                                          const std::string& key) {
    return database_.run<std::optional<ObjectMetadata::ObjectMeta>>(
        [&](Connection& connection) { return currentRow(connection, layer, key); });
}

ObjectMetadata::ObjectMeta BlobByKeyApi::getMetadata(const std::string& layer, const std::string& key) {
    auto meta = getOptionMetadata(layer, key);
    if (!meta) throw common::NoSuchElementException(keyNotFound(layer, key));
    return std::move(*meta);
}

ObjectMetadata::ObjectMeta BlobByKeyApi::getWholeMetadata(const std::string& layer, const std::string& key) {
    std::optional<ObjectMetadata::ObjectMeta> found;
    // The resolver writes into the local `found`, so it has to run before `resolveWhole` returns.
    // The returned target is dropped; the call matters for its checks, and the row it resolved is
    // the result.
    byId_.resolveWhole(
        [&](Connection& connection) {
            found = currentRow(connection, layer, key);
            if (!found) throw common::NoSuchElementException(keyNotFound(layer, key));
            return targetOf(*found);
        },
        layer);
    return std::move(*found);
}

base::runtime::SourcePtr BlobByKeyApi::get(const std::string& layer, const std::string& key) {
    return getWithMetadata(layer, key, [](Connection&) {}).second;
}

std::pair<ObjectMetadata::ObjectMeta, base::runtime::SourcePtr> BlobByKeyApi::getWithMetadata(
    const std::string& layer, const std::string& key, const std::function<void(Connection&)>& check) {
    std::optional<ObjectMetadata::ObjectMeta> found;
    // The resolver holds references to locals and arguments, and `found` is dereferenced below, so
    // `open` has to run it before returning and must not keep it for later.
    auto source = byId_.open(
        [&](Connection& connection) {
            // Runs before the lookup, so a failure of `check` is reported ahead of a missing key.
            check(connection);
            found = currentRow(connection, layer, key);
            if (!found) throw common::NoSuchElementException(keyNotFound(layer, key));
            return targetOf(*found);
        },
        layer, std::nullopt, std::nullopt);
    return {std::move(*found), std::move(source)};
}

base::runtime::SourcePtr BlobByKeyApi::get(const std::string& layer, const std::string& key, std::int64_t start,
                                           std::optional<std::int64_t> end) {
    // Captures copies of layer and key, unlike the resolver of `getWithMetadata`, so this one does
    // not depend on the caller's strings.
    return byId_.open(
        [layer, key](Connection& connection) {
            auto meta = currentRow(connection, layer, key);
            if (!meta) throw common::NoSuchElementException(keyNotFound(layer, key));
            return targetOf(*meta);
        },
        layer, start, end);
}

// Does not look at the object's row again; the blob id in `meta` decides what is read. Since `put`
// and a new upload take a fresh id, a replaced object cannot yield its new content under the old
// metadata.
base::runtime::SourcePtr BlobByKeyApi::read(const ObjectMetadata::ObjectMeta& meta, std::optional<std::int64_t> start,
                                            std::optional<std::int64_t> end) {
    return byId_.open([target = targetOf(meta)](Connection&) { return target; }, meta.layer, start, end);
}

void BlobByKeyApi::put(const std::string& layer, const std::string& key, const ValueBytes& content,
                       const std::string& contentType, const std::optional<std::string>& contentEncoding,
                       const std::optional<std::chrono::system_clock::time_point>& lastModified) {
    requireUtf8(key, "Object key");
    // A fresh blob id for each write keeps the former content apart from the new one, which
    // `retireAction` requires: an id it has retired must never be stored again.
    const ObjectMetadata::ObjectMeta meta{layer,
                                          key,
                                          base::crypto::randomUuid(),
                                          contentType,
                                          contentEncoding,
                                          lastModified ? *lastModified : now(),
                                          static_cast<std::int64_t>(content.size())};
    // Captures `meta`, `content` and the arguments by reference, so the action must not be kept
    // beyond this call.
    auto store = common::db::transactionally<void>([&](Connection& connection) {
        // The old row has to be read before the upsert replaces it, as it holds the id of the
        // former blob.
        if (auto old = currentRow(connection, layer, key)) byId_.retireAction(layer, old->blobId)(connection);
        byId_.putAction(layer, meta.blobId, content)(connection);
        connection.execute(upsert, values(meta));
    });
    database_.write(config::ConfigApi::intoLayer(layer, std::move(store)));
}

void BlobByKeyApi::remove(const std::string& layer, const std::string& key) {
    database_.write(common::db::transactionally<void>([&](Connection& connection) {
        // Read before the delete, which would lose the blob id. A key without a row is no failure:
        // the delete matches nothing and no blob is retired.
        auto old = currentRow(connection, layer, key);
        connection.execute("DELETE FROM \"METADATA_OBJECT\" WHERE \"LAYER\" = ? AND \"KEY\" = ?", {layer, key});
        if (old) byId_.retireAction(layer, old->blobId)(connection);
    }));
}

// Writes nothing to the database. It picks the blob id and packs it with the object's properties
// into a signed handle, so the key keeps its present content until the upload completes.
BlobByKeyApi::MultiPartUploadImpl BlobByKeyApi::startMultiPartUpload(
    const std::string& layer, const std::string& key, const std::string& contentType,
    const std::optional<std::string>& contentEncoding, const std::optional<std::int64_t>& lastModifiedMillis) {
    requireUtf8(key, "Object key");
    // Content type and encoding travel inside the JSON token as the key does, so they fall under
    // the same text rule.
    requireUtf8(contentType, "Content type");
    if (contentEncoding) requireUtf8(*contentEncoding, "Content encoding");
    MultiPartUploadImpl upload{
        layer,
        key,
        contentType,
        contentEncoding,
        lastModifiedMillis,
        BlobByIdApi::MultiPartUpload::toToken(BlobByIdApi::MultiPartUpload::create(layer, base::crypto::randomUuid())),
        ""};
    // Set last, since it covers the other fields; the empty signature above is not part of what is
    // signed.
    upload.signature = uploadSignature(upload);
    return upload;
}

void BlobByKeyApi::uploadPart(const MultiPartUploadImpl& upload, std::int32_t partNumber, const ValueBytes& content) {
    byId_.uploadPart(inner(upload), partNumber, content);
}

void BlobByKeyApi::completeMultiPartUpload(const MultiPartUploadImpl& upload,
                                           const std::optional<std::set<std::int32_t>>& keep) {
    const auto byId = inner(upload);
    const auto complete = byId_.completeMultiPartUploadAction(byId, keep);
    // Only builds the action; the count is taken when it runs inside the transaction below.
    const auto size = byId_.totalSize(byId.layer, byId.id);
    auto store = common::db::transactionally<void>([&](Connection& connection) {
        // The completion refuses a blob that is complete already, so the row read below never names this upload.
        complete(connection);
        if (auto old = currentRow(connection, upload.layer, upload.key); old && old->blobId != byId.id) {
            byId_.retireAction(upload.layer, old->blobId)(connection);
        }
        // Without a time in the handle, the object gets the time of its completion, not that of
        // the start of the upload.
        const auto lastModified = upload.lastModifiedMillis ? fromMillis(*upload.lastModifiedMillis) : now();
        // `size` must run after `complete`, which drops the parts that are not kept and makes the
        // blob complete. With parts 1, 2 and 3 of 5 bytes each and `keep` holding 1 and 3, the row
        // records 10.
        const ObjectMetadata::ObjectMeta meta{upload.layer,           upload.key,   byId.id,         upload.contentType,
                                              upload.contentEncoding, lastModified, size(connection)};
        connection.execute(upsert, values(meta));
    });
    database_.write(config::ConfigApi::intoLayer(upload.layer, std::move(store)));
}

// Touches the parts of the upload alone; an object already stored under the key keeps its row and
// blob.
void BlobByKeyApi::cancelMultiPartUpload(const MultiPartUploadImpl& upload) {
    byId_.cancelMultiPartUpload(inner(upload));
}

// Walks the rows in key order from the prefix or from the token's position, and folds keys with a
// further slash into one item per group unless `deep`. Memory grows with the items returned, not
// with the rows passed over.
std::pair<std::vector<ObjectMetadata::Meta>, std::optional<BlobByKeyApi::PageTokenImpl>> BlobByKeyApi::list(
    const std::string& layer, const std::string& parent, bool deep, std::optional<std::int32_t> limit,
    const std::optional<PageTokenImpl>& pageToken) {
    if (!parent.empty() && parent.front() == '/') {
        throw std::invalid_argument("requirement failed: Invalid parent [" + parent + "]");
    }
    if (limit && *limit < 1) {
        throw std::invalid_argument("requirement failed: Invalid limit [" + std::to_string(*limit) + "]");
    }
    requireUtf8(parent, "Parent");
    const std::string prefix = prefixOf(parent);
    std::string sql = selectObject + "WHERE \"LAYER\" = ? AND \"KEY\" >= ?";
    std::vector<Value> params{layer, prefix};
    if (pageToken) {
        // The token comes as a plain struct, so its signature is checked here as well, whether or
        // not `apply` built it.
        if (pageToken->layer != layer || pageToken->prefix != prefix || pageToken->deep != deep ||
            !sameSignature(pageSignature(*pageToken), pageToken->signature)) {
            TokenSigner::invalid(pageWhat);
        }
        // Keys of one group are contiguous ("P/..." sorts between "P" and "P0"): after a common prefix the next
        // page starts behind its whole group, after an object right behind its key.
        if (pageToken->commonPrefix) {
            // The bound is inclusive because an object whose key is exactly "P0" is not part of
            // group "P" and belongs on the next page.
            params.emplace_back(pageToken->lastKey + "0");
            sql += " AND \"KEY\" >= ?";
        } else {
            params.emplace_back(pageToken->lastKey);
            sql += " AND \"KEY\" > ?";
        }
    }
    sql += " ORDER BY \"KEY\"";

    // Asks for one item more than the limit to learn whether another page follows, widened to 64
    // bits so that the largest limit does not overflow. -1 stands for no limit.
    const std::int64_t wanted = limit ? std::int64_t{*limit} + 1 : -1;
    std::vector<ObjectMetadata::Meta> items;
    std::optional<std::string> group;
    auto rows = database_.cursor<ObjectMetadata::ObjectMeta>(sql, params, readObject);
    // Counts items, not rows: a group of a thousand keys uses up one place of the limit.
    while (wanted < 0 || static_cast<std::int64_t>(items.size()) < wanted) {
        auto row = rows.next();
        // In key order the keys with the prefix stand together, so the first one without it ends
        // the listing.
        if (!row || row->key.compare(0, prefix.size(), prefix) != 0) break;
        // The search starts behind the prefix. With prefix "a/", key "a/b" has no further slash
        // and is an object, while "a/b/c" has one at index 3 and yields the common prefix "a/b".
        const auto slash = deep ? std::string::npos : row->key.find('/', prefix.size());
        if (slash == std::string::npos) {
            items.emplace_back(std::move(*row));
            continue;
        }
        auto common = row->key.substr(0, slash);
        // Comparing with the latest group alone is enough, because the keys of a group follow one
        // another.
        if (group == common) continue;
        group = common;
        items.emplace_back(ObjectMetadata::CommonPrefixMeta{layer, std::move(common)});
    }
    rows.close();

    std::optional<PageTokenImpl> next;
    if (wanted > 0 && static_cast<std::int64_t>(items.size()) == wanted) {
        // Drops the extra item, which the next page finds again. With limit 2 and keys a, b and c,
        // the page holds a and b, and the token's `lastKey` is b. As the limit is at least 1, an
        // item is left for `back`.
        items.pop_back();
        const auto& last = items.back();
        next = PageTokenImpl{layer,
                             prefix,
                             deep,
                             ObjectMetadata::key(last),
                             std::holds_alternative<ObjectMetadata::CommonPrefixMeta>(last),
                             ""};
        next->signature = pageSignature(*next);
    }
    return {std::move(items), std::move(next)};
}

}  // namespace ostrel::platform::data::local::dataservice::db::objectstore
