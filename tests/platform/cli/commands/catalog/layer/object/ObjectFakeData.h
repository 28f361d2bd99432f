/*
 * Keeps objects in one in-memory map and answers a fake platform's requests from it, so the
 * commands under test and the tests themselves work on the same state. Construction registers the
 * handlers, and must come before the first command, which needs the lookup and configuration
 * replies. A test seeds the map directly, a command's requests then read or change it through the
 * handlers, and the test reads the result back. The handlers keep a pointer to the instance, so it
 * must stay at its address and alive while requests arrive. One mutex guards the whole state.
 */
#pragma once

// The object store of one catalog on the fake platform, as the object commands reach it through blob v2: lookup,
// configuration, object metadata (HEAD), bytes (GET, cut to the request's Range by the server), paged key listings
// (shallow and deep), single uploads, server-side copies and deletes. Layers: "objects" (object store) and
// "versioned" (versioned).

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/runtime/Source.h"
#include "base/runtime/Stages.h"
#include "base/text/PercentEncoding.h"
#include "support/FakePlatform.h"

namespace qev::test::object {

// The configuration path is built from this name, and catalogDoc() repeats its last part as the
// id, so the two change together.
inline const std::string kCatalog = "zri:ostrel:data:::objdemo";
// API names with their versions, used both for the harness's platform and for the lookup reply.
// The literal paths "/config/v1" and "/blob/v2" below have to agree with these pairs.
inline const std::vector<std::pair<std::string, std::string>> kDataApis{{"config", "v1"}, {"blob", "v2"}};
// This exact path is the listing; an object's path adds a slash and the percent-encoded key. It
// names the layer "objects", so the handlers below serve no keys of "versioned".
inline const std::string kKeysPath = "/blob/v2/layers/objects/keys";

// The text compressed in the gzip format.
inline std::string gzipped(const std::string& text) {
    // The text goes in as a single chunk. The compressing source takes ownership of it and does
    // its work as readAll drains it. The result is binary data held in a string and may contain
    // zero bytes.
    auto source =
        std::make_unique<base::runtime::MemorySource>(std::vector<base::runtime::Chunk>{base::runtime::toChunk(text)});
    base::runtime::ZlibSource zip(std::move(source), base::runtime::ZlibSource::Mode::Compress,
                                  base::runtime::ZlibFormat::Gzip);
    return base::runtime::toString(base::runtime::readAll(zip));
}

// An aggregate that tests fill by position, as in FakeObject{bytes, "text/plain", "gzip"}, so the
// order of the fields matters. FakeObject{"x"} takes the defaults for the rest.
struct FakeObject {
    std::string bytes;
    std::string contentType = "application/octet-stream";
    // Empty means that the HEAD reply carries no Content-Encoding header at all.
    std::optional<std::string> contentEncoding;
    // Used by the listing, in its own format. HEAD sends the same moment as a fixed HTTP date.
    std::string lastModified = "2024-01-02T03:04:05Z";
};

// The mutex is not recursive, so each path may lock it only once: page() locks for itself, while
// ranged() runs under the lock its caller already holds.
class ObjectFakeData {
public:
    // Listing pages hold at most this many entries, so a listing of more takes several pages.
    static constexpr std::size_t kPageSize = 2;

    explicit ObjectFakeData(support::FakePlatform& fake) {
        // Built once and captured by value, because the handler runs long after this constructor
        // has returned.
        const std::string listing = fake.apiListing(kDataApis);
        fake.onPrefix("GET", "/lookup/v1/",
                      [listing](const support::RecordedRequest&) { return support::Reply::json(listing); });
        const std::string catalogPath = "/config/v1/catalogs/" + kCatalog;
        fake.on("HEAD", catalogPath, support::Reply::json(""));
        fake.on("GET", catalogPath, support::Reply::json(catalogDoc()));
        const std::string keyPrefix = kKeysPath + "/";
        // The map holds plain keys, so the part after the prefix is decoded first:
        // ".../keys/a%20b/c" looks up "a b/c".
        fake.onPrefix("HEAD", keyPrefix, [this, keyPrefix](const support::RecordedRequest& request) {
            std::lock_guard lock(mutex_);
            const auto found = objects_.find(decoded(request.path.substr(keyPrefix.size())));
            if (found == objects_.end()) return support::Reply::text("", 404);
            // The server sends the length of the body it would give and no body.
            support::Reply reply{200, found->second.bytes, found->second.contentType};
            reply.headers.emplace_back("Last-Modified", "Tue, 02 Jan 2024 03:04:05 GMT");
            if (found->second.contentEncoding)
                reply.headers.emplace_back("Content-Encoding", *found->second.contentEncoding);
            return reply;
        });
        fake.onPrefix("GET", keyPrefix, [this, keyPrefix](const support::RecordedRequest& request) {
            std::lock_guard lock(mutex_);
            const auto found = objects_.find(decoded(request.path.substr(keyPrefix.size())));
            if (found == objects_.end()) return support::Reply::json(R"({"title":"Not Found"})", 404);
            // This reply does not mention the stored encoding, so a client learns of it from HEAD.
            return ranged(found->second.bytes, request.header("Range"));
        });
        // No lock here, since page() takes it.
        fake.on("GET", kKeysPath, [this](const support::RecordedRequest& request) { return page(request.query); });
        // Serves two operations: with a "source" in the query it is a copy, and the body is
        // ignored; without one it is an upload of the body.
        fake.onPrefix("PUT", keyPrefix, [this, keyPrefix](const support::RecordedRequest& request) {
            const std::string key = decoded(request.path.substr(keyPrefix.size()));
            std::lock_guard lock(mutex_);
            const std::optional<std::string> source = param(request.query, "source");
            if (source) {
                const auto found = objects_.find(*source);
                if (found == objects_.end()) return support::Reply::json(R"({"title":"Not Found"})", 404);
                // Copies the whole record, so type and encoding go along with the bytes. An
                // existing target is replaced.
                objects_[key] = found->second;
                return support::Reply::json("", 204);
            }
            FakeObject stored;
            stored.bytes = request.body;
            // A missing header is stored as an empty type instead of the default of FakeObject, so
            // a test can tell what the command really sent.
            stored.contentType = request.header("Content-Type").value_or("");
            stored.contentEncoding = request.header("Content-Encoding");
            objects_[key] = stored;
            return support::Reply::json("", 204);
        });
        fake.onPrefix("DELETE", keyPrefix, [this, keyPrefix](const support::RecordedRequest& request) {
            std::lock_guard lock(mutex_);
            // erase returns how many entries it removed; 0 means that the key was unknown.
            if (objects_.erase(decoded(request.path.substr(keyPrefix.size()))) == 0)
                return support::Reply::json(R"({"title":"Not Found"})", 404);
            return support::Reply::json("", 204);
        });
    }

    // Seeds an object without a request. The key is given plain, not percent-encoded, and an
    // existing object under it is replaced.
    void put(const std::string& key, FakeObject object) {
        std::lock_guard lock(mutex_);
        objects_[key] = std::move(object);
    }
    // Returns a copy, so the result stays usable after the lock is released and does not follow
    // later changes.
    std::optional<FakeObject> find(const std::string& key) const {
        std::lock_guard lock(mutex_);
        const auto found = objects_.find(key);
        if (found == objects_.end()) return std::nullopt;
        return found->second;
    }
    // Listing entries without a modification time or size (as a store may give them).
    void bareListing(bool bare) {
        std::lock_guard lock(mutex_);
        bare_ = bare;
    }

    // Builds the one catalog document, with two layers that differ only in id and type. The tests
    // rely on that difference: object commands accept "objects" and must refuse "versioned".
    static std::string catalogDoc() {
        const auto layer = [](const std::string& id, const std::string& type) {
            return R"({"id":")" + id + R"(","name":"n","summary":"s","description":"d","layerType":")" + type +
                   R"(","partitioning":{"scheme":"generic"},"volume":{"volumeType":"durable"},)"
                   R"("contentType":"application/octet-stream","tags":[],"billingTags":[],)"
                   R"("created":"2021-03-04T05:06:07Z"})";
        };
        return R"({"version":3,"zri":")" + kCatalog +
               R"(","id":"objdemo","name":"N","summary":"S","description":"D","tags":["t"],)"
               R"("notifications":{"enabled":true},"created":"2021-03-04T05:06:07Z","layers":[)" +
               layer("objects", "objectstore") + "," + layer("versioned", "versioned") + "]}";
    }

    // Text that is not valid percent encoding comes back unchanged instead of failing the request.
    static std::string decoded(const std::string& text) { return base::text::percentDecodeStrict(text).value_or(text); }
    // The first pair with the name wins, and its value is decoded. In "parent=a%2F&deep=true" the
    // first pair ends at 11, so the search for "deep" goes on at 12 and gives "true". A name with
    // nothing after "=" gives an empty string, while an absent name gives nullopt.
    static std::optional<std::string> param(const std::string& query, const std::string& name) {
        std::size_t start = 0;
        while (start <= query.size()) {
            const auto end = query.find('&', start);
            const auto pair = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (pair.rfind(name + "=", 0) == 0) return decoded(pair.substr(name.size() + 1));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return std::nullopt;
    }

private:
    // The whole object (200), or the part a "bytes=start-[end]" Range asks for (206 with its Content-Range).
    static support::Reply ranged(const std::string& bytes, const std::optional<std::string>& range) {
        support::Reply reply{200, bytes, "application/octet-stream"};
        // Without a Range, or with one in another unit, the reply stays the whole object with
        // status 200.
        if (!range || range->rfind("bytes=", 0) != 0) return reply;
        const std::string spec = range->substr(6);
        const auto dash = spec.find('-');
        const std::size_t start = std::stoul(spec.substr(0, dash));
        // An inclusive index, so an open range ends at the last byte. The empty case is separate
        // because 0 - 1 would wrap around in an unsigned type.
        std::size_t end = bytes.empty() ? 0 : bytes.size() - 1;
        // An end past the object is cut back to its last byte. For "bytes=65-67" on 260 bytes, end
        // is min(259, 67) = 67, the body has 3 bytes and Content-Range is "bytes 65-67/260".
        if (dash + 1 < spec.size()) end = std::min(end, static_cast<std::size_t>(std::stoul(spec.substr(dash + 1))));
        // A start at or past the end gives 416, which includes any start on an empty object.
        if (start >= bytes.size()) return support::Reply::text("", 416);
        reply.status = 206;
        reply.body = bytes.substr(start, end - start + 1);
        reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(start) + "-" + std::to_string(end) + "/" +
                                                        std::to_string(bytes.size()));
        reply.exactBody = true;
        return reply;
    }

    // The entries below `parent` in key order: every object when deep, else the objects directly below it and the
    // common prefixes of the deeper ones; pages of kPageSize entries, the page token being the next entry's index.
    support::Reply page(const std::string& query) {
        std::lock_guard lock(mutex_);
        // No parent means the empty string, which every key starts with, so the listing covers the
        // root.
        const std::string parent = param(query, "parent").value_or("");
        const bool deep = param(query, "deep") == std::optional<std::string>("true");
        std::vector<std::string> entries;
        std::set<std::string> prefixes;
        for (const auto& [key, object] : objects_) {
            // A plain text prefix, not a folder: the parent "a/d" also matches "a/deeper/two".
            if (key.rfind(parent, 0) != 0) continue;
            // Looks for the next slash after the parent. For parent "a/" and key "a/deeper/two" it
            // is at 8, so a shallow listing shows the common prefix "a/deeper/".
            const auto slash = key.find('/', parent.size());
            if (deep || slash == std::string::npos) {
                entries.push_back(R"({"name":")" + key + R"(","type":"object")" +
                                  (bare_ ? std::string()
                                         : R"(,"lastModified":")" + object.lastModified + R"(","size":)" +
                                               std::to_string(object.bytes.size())) +
                                  "}");
            } else if (prefixes.insert(key.substr(0, slash + 1)).second) {
                entries.push_back(R"({"name":")" + key.substr(0, slash + 1) + R"(","type":"commonPrefix"})");
            }
        }
        // The entries are rebuilt for every request, so a token fits only while the stored objects
        // do not change between pages.
        const std::size_t from = param(query, "pageToken") ? std::stoul(*param(query, "pageToken")) : 0;
        std::string body = R"({"items":[)";
        for (std::size_t i = from; i < entries.size() && i < from + kPageSize; ++i)
            body += (i == from ? "" : ",") + entries[i];
        body += "]";
        // Three entries give a first page with 0 and 1 and the token "2". The second page holds
        // entry 2 and no token, since 2 + 2 is not below 3, and that ends the listing.
        if (from + kPageSize < entries.size()) body += R"(,"pageToken":")" + std::to_string(from + kPageSize) + "\"";
        return support::Reply::json(body + "}");
    }

    // Mutable so that the const find() can lock it.
    mutable std::mutex mutex_;
    // The map's sorted order is the order of the listing, which the expected outputs of the list
    // tests depend on.
    std::map<std::string, FakeObject> objects_;
    bool bare_ = false;
};

}  // namespace qev::test::object
