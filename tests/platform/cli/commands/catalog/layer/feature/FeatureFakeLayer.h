#pragma once

// The interactive-map APIs of one catalog on the fake platform, as the feature commands reach them: lookup,
// configuration (an interactive-map layer "roads" and a stream layer "events") and interactive v1 on "roads": by
// ids, by bounding box, by search, page by page (iterate) and statistics. A test sets the layer's features (JSON
// texts) and the statistics answer; the selection queries answer with the stored features (ids: those asked for),
// at most the query's limit.

#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../LayerFakeCatalog.h"
#include "base/text/PercentEncoding.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/commands/catalog/CatalogCommandGroup.h"
#include "support/CommandHarness.h"
#include "support/FakePlatform.h"

namespace qev::test::feature {

using layer::kCatalog;
inline const std::string kCatalogPath = "/config/v1/catalogs/" + kCatalog;
inline const std::string kLayerPath = "/interactive/v1/layers/roads";
inline const std::vector<std::pair<std::string, std::string>> kFeatureApis{{"config", "v1"}, {"interactive", "v1"}};

// The pairs of a query text, percent-decoded, in order.
inline std::vector<std::pair<std::string, std::string>> queryPairs(const std::string& query) {
    auto decode = [](const std::string& text) { return base::text::percentDecodeStrict(text, true).value_or(text); };
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t start = 0;
    while (start <= query.size() && !query.empty()) {
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string pair = query.substr(start, end - start);
        const std::size_t eq = pair.find('=');
        if (!pair.empty()) {
            out.emplace_back(decode(pair.substr(0, eq)), eq == std::string::npos ? "" : decode(pair.substr(eq + 1)));
        }
        start = end + 1;
    }
    return out;
}

// The values of one key of a query text, a value holding commas split at them.
inline std::vector<std::string> queryValues(const std::string& query, const std::string& key) {
    std::vector<std::string> out;
    for (const auto& [k, v] : queryPairs(query)) {
        if (k != key) continue;
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = v.find(',', start);
            out.push_back(v.substr(start, comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    return out;
}

// A feature as the service keeps it: its id, its geometry (JSON, none: left out) and the service's times.
inline std::string featureJson(const std::string& id, const std::optional<std::string>& geometry = std::nullopt,
                               std::optional<std::int64_t> createdAt = 1600000000000,
                               std::optional<std::int64_t> updatedAt = 1600000060000,
                               const std::string& extraProperties = "") {
    std::string times;
    if (createdAt) times += R"("createdAt":)" + std::to_string(*createdAt);
    if (updatedAt) times += (times.empty() ? "" : ",") + std::string(R"("updatedAt":)") + std::to_string(*updatedAt);
    return R"({"type":"Feature","id":")" + id + "\"" + (geometry ? R"(,"geometry":)" + *geometry : "") +
           R"(,"properties":{)" + extraProperties + (extraProperties.empty() ? "" : ",") + R"("@ns:com:ostrel:qfw":{)" +
           times + "}}}";
}

inline const std::string kPoint = R"({"type":"Point","coordinates":[13.082,52.416]})";

class FeatureFakeLayer {
public:
    explicit FeatureFakeLayer(support::FakePlatform& fake) : fake_(fake) {
        fake.onPrefix("GET", "/lookup/v1/", [&fake](const support::RecordedRequest& request) {
            for (const auto& api : kFeatureApis) {
                const std::string tail = "/apis/" + api.first + "/" + api.second;
                if (request.path.size() > tail.size() &&
                    request.path.compare(request.path.size() - tail.size(), tail.size(), tail) == 0)
                    return support::Reply::json(fake.apiListing({api}));
            }
            return support::Reply::json(fake.apiListing(kFeatureApis));
        });
        fake.on("HEAD", kCatalogPath, support::Reply::json(""));
        fake.on("GET", kCatalogPath,
                support::Reply::json(layer::catalogDoc(
                    3, layer::layerDoc("roads", "interactivemap") + "," + layer::layerDoc("events", "stream"))));
        fake.on("GET", kLayerPath + "/features", [this](const support::RecordedRequest& request) {
            const std::vector<std::string> ids = queryValues(request.query, "id");
            std::lock_guard lock(mutex_);
            std::vector<std::string> found;
            for (const auto& id : ids) {
                for (const auto& [fid, text] : features_) {
                    if (fid == id) found.push_back(text);
                }
            }
            return support::Reply::json(collection(found, std::nullopt));
        });
        auto limited = [this](const support::RecordedRequest& request) {
            const std::vector<std::string> limit = queryValues(request.query, "limit");
            std::lock_guard lock(mutex_);
            if (failing_) return support::Reply::json(R"({"title":"Bad Request"})", 400);
            std::vector<std::string> found;
            const std::size_t max = limit.empty() ? features_.size() : std::stoul(limit.front());
            for (const auto& entry : features_) {
                if (found.size() < max) found.push_back(entry.second);
            }
            return support::Reply::json(collection(found, std::nullopt));
        };
        fake.on("GET", kLayerPath + "/bbox", limited);
        fake.on("GET", kLayerPath + "/search", limited);
        // Pages of the query's limit; the page token is the index of the page's first feature.
        fake.on("GET", kLayerPath + "/iterate", [this](const support::RecordedRequest& request) {
            const std::vector<std::string> limit = queryValues(request.query, "limit");
            const std::vector<std::string> token = queryValues(request.query, "pageToken");
            const std::size_t size = limit.empty() ? 500 : std::stoul(limit.front());
            const std::size_t from = token.empty() || token.front().empty() ? 0 : std::stoul(token.front());
            std::lock_guard lock(mutex_);
            if (failPageAt_ && from >= *failPageAt_) return support::Reply::json(R"({"title":"Gone"})", 400);
            std::vector<std::string> page;
            for (std::size_t i = from; i < features_.size() && i < from + size; ++i)
                page.push_back(features_[i].second);
            std::optional<std::string> next;
            if (from + size < features_.size()) next = std::to_string(from + size);
            return support::Reply::json(collection(page, next));
        });
        fake.on("GET", kLayerPath + "/statistics", [this](const support::RecordedRequest&) {
            std::lock_guard lock(mutex_);
            if (statistics_) return support::Reply::json(*statistics_);
            return support::Reply::json(R"({"type":"StatisticsResponse","count":{"value":)" +
                                        std::to_string(features_.size()) + R"(,"estimated":false}})");
        });
    }

    // The layer's features, each a JSON text with an "id".
    void features(const std::vector<std::string>& texts) {
        std::lock_guard lock(mutex_);
        features_.clear();
        for (const auto& text : texts) {
            const boost::json::value parsed = boost::json::parse(text);
            const auto* id = parsed.as_object().if_contains("id");
            features_.emplace_back(id && id->is_string() ? std::string(id->as_string()) : "", text);
        }
    }
    // The statistics answer (none: the true count, not estimated).
    void statistics(std::optional<std::string> body) {
        std::lock_guard lock(mutex_);
        statistics_ = std::move(body);
    }
    // The bounding-box and search queries answer 400.
    void failSelections() {
        std::lock_guard lock(mutex_);
        failing_ = true;
    }
    // The page starting at or after this feature index answers 400.
    void failPageAt(std::size_t index) {
        std::lock_guard lock(mutex_);
        failPageAt_ = index;
    }

    // The requests to one interactive path tail ("/search", "/bbox", "/features", "/iterate", "/statistics").
    std::vector<support::RecordedRequest> requests(const std::string& tail) const {
        return fake_.requestsTo("GET", kLayerPath + tail);
    }
    // The interactive requests of any kind.
    std::size_t interactiveRequests() const {
        std::size_t n = 0;
        for (const auto& request : fake_.requests()) {
            if (request.path.rfind("/interactive/", 0) == 0) ++n;
        }
        return n;
    }
    support::FakePlatform& platform() { return fake_; }

private:
    static std::string collection(const std::vector<std::string>& features, const std::optional<std::string>& next) {
        std::string body = R"({"type":"FeatureCollection","features":[)";
        for (std::size_t i = 0; i < features.size(); ++i) body += (i ? "," : "") + features[i];
        body += "]";
        if (next) body += R"(,"nextPageToken":")" + *next + "\"";
        return body + "}";
    }

    support::FakePlatform& fake_;
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> features_;
    std::optional<std::string> statistics_;
    bool failing_ = false;
    std::optional<std::size_t> failPageAt_;
};

// In-process runs of "catalog layer feature <command> <catalog> roads" against the fake layer.
class FeatureCommandTest : public ::testing::Test {
protected:
    FeatureCommandTest() : harness_(families), layer_(harness_.platform()) {}

    static void families(ostrel::platform::cli::CommandRegistry& registry) {
        registry.add("catalog",
                     [] { return std::make_unique<ostrel::platform::cli::commands::catalog::CatalogCommandGroup>(); });
    }
    CommandRun run(const std::string& command, const std::vector<std::string>& extra,
                   const std::string& layerId = "roads") {
        std::vector<std::string> args{"catalog", "layer", "feature", command, kCatalog, layerId};
        args.insert(args.end(), extra.begin(), extra.end());
        return harness_.run(args);
    }

    CommandHarness harness_;
    FeatureFakeLayer layer_;
};

}  // namespace qev::test::feature
