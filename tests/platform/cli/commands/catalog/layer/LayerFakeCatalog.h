#pragma once

// The configuration API of the fake platform for the layer command tests: one catalog whose configuration document a
// test sets (and may change between reads), changes that end in success at once, and the bodies that were sent.

#include <boost/json.hpp>
#include <mutex>
#include <string>
#include <vector>

#include "support/CommandHarness.h"
#include "support/FakePlatform.h"

namespace qev::test::layer {

inline const std::string kCatalog = "zri:ostrel:data:::demo";
inline const std::string kCatalogPath = "/config/v1/catalogs/" + kCatalog;
inline const std::string kCreated = R"("created":"2021-03-04T05:06:07Z")";

// One layer of a configuration document; `extra` starts with a comma.
inline std::string layerDoc(const std::string& id, const std::string& type, const std::string& extra = "") {
    return R"({"id":")" + id + R"(","layerType":")" + type +
           R"(","volume":{"volumeType":"durable"},"partitioning":{"scheme":"generic"},"name":"n","summary":"s",)"
           R"("description":"d","contentType":"application/x-protobuf",)" +
           kCreated + extra + "}";
}

inline std::string catalogDoc(int version, const std::string& layers) {
    return R"({"version":)" + std::to_string(version) + R"(,"zri":")" + kCatalog +
           R"(","id":"demo","name":"N","summary":"S","description":"D","tags":["t"],"notifications":{"enabled":true},)" +
           kCreated + R"(,"layers":[)" + layers + "]}";
}

class FakeCatalog {
public:
    explicit FakeCatalog(CommandHarness& harness) : fake_(harness.platform()) {
        const std::string url = fake_.url();
        // Every API lookup, of the platform or of a resource, finds the configuration API here.
        fake_.onPrefix("GET", "/lookup/v1/", [url](const support::RecordedRequest&) {
            return support::Reply::json(R"([{"api":"config","version":"v1","baseURL":")" + url +
                                        R"(/config/v1","parameters":{}}])");
        });
        fake_.on("HEAD", kCatalogPath, support::Reply::json(""));
        fake_.on("GET", kCatalogPath, [this](const support::RecordedRequest&) {
            std::lock_guard lock(mutex_);
            const std::size_t n = reads_++;
            return support::Reply::json(docs_.at(n < docs_.size() ? n : docs_.size() - 1));
        });
        const support::Reply accepted = support::Reply::json(R"({"href":")" + url + R"(/status/done"})");
        fake_.on("GET", "/status/done", support::Reply::json(R"({"status":"success"})"));
        fake_.on("PUT", kCatalogPath, [this, accepted](const support::RecordedRequest& request) {
            std::lock_guard lock(mutex_);
            const std::size_t n = writes_.size() - repliesFrom_;
            writes_.push_back(request.body);
            return n < putReplies_.size() ? putReplies_[n] : accepted;
        });
        fake_.onPrefix("PATCH", kCatalogPath + "/layers/", [this, accepted](const support::RecordedRequest& request) {
            std::lock_guard lock(mutex_);
            patches_.push_back(request);
            return accepted;
        });
    }

    // The documents of successive reads; the last one answers every later read.
    void documents(std::vector<std::string> docs) {
        std::lock_guard lock(mutex_);
        docs_ = std::move(docs);
    }
    // Answers of the next writes; the writes after them are accepted.
    void putReplies(std::vector<support::Reply> replies) {
        std::lock_guard lock(mutex_);
        putReplies_ = std::move(replies);
        repliesFrom_ = writes_.size();
    }
    std::vector<boost::json::object> writes() const {
        std::lock_guard lock(mutex_);
        std::vector<boost::json::object> out;
        for (const auto& body : writes_) {
            const boost::json::value parsed = boost::json::parse(body);
            out.push_back(parsed.as_object());
        }
        return out;
    }
    std::vector<support::RecordedRequest> patches() const {
        std::lock_guard lock(mutex_);
        return patches_;
    }
    std::size_t reads() const {
        std::lock_guard lock(mutex_);
        return reads_;
    }
    support::FakePlatform& platform() { return fake_; }

private:
    support::FakePlatform& fake_;
    mutable std::mutex mutex_;
    std::vector<std::string> docs_{catalogDoc(3, "")};
    std::vector<support::Reply> putReplies_;
    std::vector<std::string> writes_;
    std::vector<support::RecordedRequest> patches_;
    std::size_t reads_ = 0;
    std::size_t repliesFrom_ = 0;
};

}  // namespace qev::test::layer
