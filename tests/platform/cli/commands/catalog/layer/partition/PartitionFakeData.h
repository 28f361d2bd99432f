/*
 * Serves a catalog of four layers from partitions kept in memory, so that commands can run against
 * HTTP routes whose data a test controls. The constructor registers the routes, and the handlers
 * that give out test data read it when a request comes in, so a later change through the setters
 * shows in the next answer. Listings and blobs share the same records: a listing gives out a data
 * handle, and the blob route finds the payload by it. Handlers hold a pointer to the object, which
 * must therefore outlive the requests sent to the platform.
 */
#pragma once

// The data APIs of one catalog on the fake platform, as the partition commands read them: lookup, configuration,
// metadata and query (versioned, volatile and index partitions), and the durable and volatile blob stores. A test
// sets the partitions of each layer; a partition marked vanished is listed but its blob answers 404.

#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/text/PercentEncoding.h"
#include "support/FakePlatform.h"

namespace qev::test::partition {

inline const std::string kCatalog = "zri:ostrel:data:::demo";
// The data APIs the partition commands reach.
inline const std::vector<std::pair<std::string, std::string>> kDataApis{
    {"config", "v1"}, {"metadata", "v1"}, {"query", "v1"}, {"index", "v1"}, {"blob", "v1"}, {"volatile-blob", "v1"}};

struct FakePartition {
    std::string id;  // empty for index rows
    std::string dataHandle;
    std::string payload;
    bool vanished = false;
    // Left unset, size, checksum and crc drop out of the listing altogether instead of appearing
    // as null.
    std::optional<std::int64_t> size;
    std::optional<std::string> checksum;
    std::optional<std::string> crc;
    std::int64_t timestamp = 0;  // volatile layers: the last change, epoch milliseconds
};

class PartitionFakeData {
public:
    // Layers: "versioned" (versioned), "volatile" (volatile), "index" (index), "stream" (stream).
    explicit PartitionFakeData(support::FakePlatform& fake) : fake_(fake) {
        const std::string listing = fake.apiListing(kDataApis);
        fake.onPrefix("GET", "/lookup/v1/",
                      [listing](const support::RecordedRequest&) { return support::Reply::json(listing); });
        const std::string catalogPath = "/config/v1/catalogs/" + kCatalog;
        fake.on("HEAD", catalogPath, support::Reply::json(""));
        fake.on("GET", catalogPath, support::Reply::json(catalogDoc()));
        fake.on("GET", "/metadata/v1/versions/latest", [this](const support::RecordedRequest&) {
            std::lock_guard lock(mutex_);
            return latest_ ? support::Reply::json(R"({"version":)" + std::to_string(*latest_) + "}")
                           : support::Reply::json(R"({"title":"no version"})", 404);
        });
        fake.on("GET", "/metadata/v1/layers/versioned/partitions",
                [this](const support::RecordedRequest&) { return page("versioned", nullptr, std::nullopt); });
        fake.on("GET", "/metadata/v1/layers/versioned/changes",
                [this](const support::RecordedRequest&) { return page("versioned", nullptr, std::nullopt); });
        // Passes a set even when it is empty, so a request without a partition parameter selects
        // nothing here, whereas the volatile handler below turns an empty set into no restriction.
        fake.on("GET", "/query/v1/layers/versioned/partitions", [this](const support::RecordedRequest& request) {
            const std::set<std::string> ids = valuesOf(request.query, "partition");
            return page("versioned", &ids, std::nullopt);
        });
        const auto volatileChanges = [this](const support::RecordedRequest& request) {
            const std::set<std::string> ids = valuesOf(request.query, "partition");
            const std::set<std::string> since = valuesOf(request.query, "sinceTime");
            // No sinceTime means 0, which keeps the partitions whose timestamp is not negative.
            // Epoch milliseconds are expected, and text that is no number makes stoll throw.
            const std::int64_t from = since.empty() ? 0 : std::stoll(*since.begin());
            return page("volatile", ids.empty() ? nullptr : &ids, from);
        };
        fake.on("GET", "/metadata/v1/layers/volatile/changes", volatileChanges);
        fake.on("GET", "/query/v1/layers/volatile/changes", volatileChanges);
        fake.on("GET", "/index/v1/layers/index/parts", support::Reply::json(R"({"parts":[{"partId":"p1"}]})"));
        // Returns the rows as they were set and ignores the query, so a test has to check the
        // filter on the recorded request and not by which rows come back.
        fake.on("GET", "/index/v1/layers/index", [this](const support::RecordedRequest&) {
            std::lock_guard lock(mutex_);
            std::string body = R"({"data":[)";
            bool first = true;
            // operator[] creates an empty list for a layer that was not set, so the lock covers a
            // possible insertion as well as the reading.
            for (const auto& row : layers_["index"]) {
                body += (first ? "" : ",") + std::string(R"({"id":)") + quoted(row.dataHandle);
                if (row.size) body += R"(,"size":)" + std::to_string(*row.size);
                if (row.checksum) body += R"(,"checksum":")" + *row.checksum + R"(")";
                if (row.crc) body += R"(,"crc":")" + *row.crc + R"(")";
                body += "}";
                first = false;
            }
            return support::Reply::json(body + "]}");
        });
        blobRoute("/blob/v1/layers/versioned/data/", "versioned");
        blobRoute("/blob/v1/layers/index/data/", "index");
        blobRoute("/volatile-blob/v1/layers/volatile/data/", "volatile");
    }

    void set(const std::string& layer, std::vector<FakePartition> partitions) {
        std::lock_guard lock(mutex_);
        layers_[layer] = std::move(partitions);
    }
    void latestVersion(std::optional<std::int64_t> version) {
        std::lock_guard lock(mutex_);
        latest_ = version;
    }

    // Static and public so that a test can edit the text and register it again, as the one that
    // adds a schema to the versioned layer does. Its version 3 agrees with the initial latest_.
    static std::string catalogDoc() {
        const auto layer = [](const std::string& id, const std::string& type, const std::string& volume) {
            return R"({"id":")" + id + R"(","layerType":")" + type + R"(","volume":{"volumeType":")" + volume +
                   R"("},"partitioning":{"scheme":"generic"},"name":"n","summary":"s","description":"d",)"
                   R"("contentType":"application/octet-stream","created":"2021-03-04T05:06:07Z")" +
                   (type == "index"
                        ? R"(,"indexProperties":{"ttl":"1.month","indexDefinitions":[{"name":"a","type":"int"}]})"
                        : std::string()) +
                   (type == "stream" ? R"(,"ttl":600000)" : std::string()) + "}";
        };
        return R"({"version":3,"zri":")" + kCatalog +
               R"(","id":"demo","name":"N","summary":"S","description":"D","tags":["t"],)"
               R"("notifications":{"enabled":true},"created":"2021-03-04T05:06:07Z","layers":[)" +
               layer("versioned", "versioned", "durable") + "," + layer("volatile", "volatile", "volatile") + "," +
               layer("index", "index", "durable") + "," + layer("stream", "stream", "durable") + "]}";
    }

private:
    // The text as a JSON string literal.
    static std::string quoted(const std::string& text) {
        std::string out = "\"";
        // Quotes and backslashes get a backslash in front, and control characters become
        // four-digit hex escapes, 0007 for a bell. The cast to unsigned char keeps bytes from 0x80
        // up from comparing as negative where char is signed; they pass through as they are.
        for (const char c : text) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (static_cast<unsigned char>(c) < 0x20) {
                // Room for the six characters of the escape and the closing zero.
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += escaped;
            } else {
                out += c;
            }
        }
        return out + "\"";
    }
    static std::string decoded(const std::string& text) {
        // Text that does not decode is used as it stands.
        return base::text::percentDecodeStrict(text, true).value_or(text);
    }
    static std::set<std::string> valuesOf(const std::string& query, const std::string& name) {
        std::set<std::string> out;
        std::size_t start = 0;
        // Runs up to and including size(), where substr is still valid and gives an empty pair, so
        // a query that ends in & needs no special case.
        while (start <= query.size()) {
            const auto end = query.find('&', start);
            const auto pair = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // The = belongs to the match, so partition does not also take in partitions=. The
            // value is decoded before it is split, which makes an encoded comma a separator too:
            // a%2Cb gives a and b.
            if (pair.rfind(name + "=", 0) == 0) {
                // A parameter may carry several values separated by commas.
                std::string values = decoded(pair.substr(name.size() + 1));
                std::size_t from = 0;
                while (true) {
                    const auto comma = values.find(',', from);
                    out.insert(values.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
                    if (comma == std::string::npos) break;
                    from = comma + 1;
                }
            }
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return out;
    }

    // A null ids or an empty since lifts that restriction; with both given, a partition must pass
    // both. The time is inclusive: since 100 keeps 100 and drops 99. Partitions come out in the
    // order the test set them, which the checks of listing order rely on.
    support::Reply page(const std::string& layer, const std::set<std::string>* ids, std::optional<std::int64_t> since) {
        std::lock_guard lock(mutex_);
        std::string body = R"({"partitions":[)";
        bool first = true;
        for (const auto& p : layers_[layer]) {
            if (ids && !ids->count(p.id)) continue;
            if (since && p.timestamp < *since) continue;
            body += (first ? "" : ",") + std::string(R"({"version":1,"partition":)") + quoted(p.id) + R"(,"layer":")" +
                    layer + R"(","dataHandle":)" + quoted(p.dataHandle);
            if (p.size) body += R"(,"dataSize":)" + std::to_string(*p.size);
            if (p.checksum) body += R"(,"checksum":")" + *p.checksum + R"(")";
            if (p.crc) body += R"(,"crc":")" + *p.crc + R"(")";
            body += R"(,"timestamp":)" + std::to_string(p.timestamp) + "}";
            first = false;
        }
        return support::Reply::json(body + "]}");
    }

    void blobRoute(const std::string& prefix, const std::string& layer) {
        // Prefix and layer are captured by value because the handler outlives this call and the
        // temporaries passed to it.
        fake_.onPrefix("GET", prefix, [this, prefix, layer](const support::RecordedRequest& request) {
            const std::string handle = decoded(request.path.substr(prefix.size()));
            std::lock_guard lock(mutex_);
            for (const auto& p : layers_[layer]) {
                if (p.dataHandle != handle) continue;
                // Answers like an unknown handle, although the listing still names the partition.
                if (p.vanished) return support::Reply{404, R"({"title":"Not Found"})"};
                return support::Reply{200, p.payload, "application/octet-stream"};
            }
            return support::Reply{404, R"({"title":"Not Found"})"};
        });
    }

    support::FakePlatform& fake_;
    // Guards layers_ and latest_, which both the setters and the request handlers use.
    std::mutex mutex_;
    std::map<std::string, std::vector<FakePartition>> layers_;
    std::optional<std::int64_t> latest_ = 3;
};

}  // namespace qev::test::partition
