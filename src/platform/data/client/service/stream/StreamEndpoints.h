/*
 * Describes the life of a subscription as immutable request objects: subscribe, consume, commit
 * offsets, unsubscribe. The first carries its path and query separately, while the other three
 * produce a complete URI from the node base URL and subscription id. They differ from one another
 * in path suffix, HTTP method and body, and share the rest through a common base.
 */
#pragma once

#include <set>
#include <string>

#include "platform/data/client/http/Endpoint.h"
#include "platform/data/client/service/stream/StreamMessage.h"

// The request records of the stream API v2. Subscribe goes to the catalog's looked-up stream base URL; consume,
// commit and unsubscribe go to the node base URL that the subscribe answer gave.
namespace ostrel::platform::data::client::service::stream {

// POST /layers/<layer>/subscribe?mode=parallel&consumerId=..; 412 retried, for at most 3 minutes.
class Subscribe final : public RestEndpoint {
public:
    // `autoOffsetReset`: "earliest" or "latest", the word of the consumer's start position.
    Subscribe(std::string layer, std::string groupId, std::string autoOffsetReset, std::string consumerId);
    const ApiType& apiType() const override { return ApiType::StreamApiType; }
    std::string method() const override { return "POST"; }
    std::string path() const override { return path_; }
    QueryMap query() const override { return query_; }
    std::optional<HttpEntity> httpEntity() const override;
    std::set<int> retriableHttpStatusCodes() const override;
    // The retry policy passed in is ignored; the deadline is the same under each policy.
    FiniteDuration retriesDeadline(const RetryPolicyType&) const override { return FiniteDuration::minutes(3); }
    std::string toString() const override;

private:
    // These must stay declared before path_ and query_, which are computed from them during
    // construction.
    std::string layer_, groupId_, autoOffsetReset_, consumerId_;
    std::string path_;
    QueryMap query_;
};

// A request to the subscription's node: node base URL (one trailing "/" dropped), the path, then
// "?subscriptionId=..&mode=parallel". No Accept header.
class StreamEndpoint : public HyperMediaEndpoint {
public:
    const ApiType& apiType() const override { return ApiType::StreamApiType; }
    // Assembled from the three accessors below, so a subclass supplies parts and does not write
    // the query itself.
    std::string uri() const override;
    // The accessors return references, so an implementation must return something that outlives
    // the call, such as a field.
    virtual const std::string& baseUrl() const = 0;
    virtual const std::string& path() const = 0;
    virtual const std::string& subscriptionId() const = 0;
};

// Holds the values the node requests have in common and computes the path once, from the layer and
// a suffix given by the subclass.
class NodeEndpoint : public StreamEndpoint {
public:
    // The suffix must not be null; its text is copied into the path, so the pointer is not kept.
    NodeEndpoint(std::string baseUrl, std::string layer, std::string subscriptionId, const char* suffix);
    const std::string& baseUrl() const override { return baseUrl_; }
    const std::string& path() const override { return path_; }
    const std::string& subscriptionId() const override { return subscriptionId_; }

protected:
    // The shared start of the subclasses' toString texts; each adds its own remaining values.
    std::string fields() const { return baseUrl_ + "," + layer_; }
    // layer_ has to precede path_, because the path is built from the stored layer.
    std::string baseUrl_, layer_, subscriptionId_, path_;
};

// Asks the node for messages of the subscription; the answer is the text that parseMessages reads.
// It has no body or method of its own and keeps what it inherits.
class Consume final : public NodeEndpoint {
public:
    Consume(std::string baseUrl, std::string layer, std::string subscriptionId)
        : NodeEndpoint(std::move(baseUrl), std::move(layer), std::move(subscriptionId), "/partitions") {}
    bool forceStrict() const override { return true; }
    std::string toString() const override { return "Consume(" + fields() + "," + subscriptionId_ + ")"; }
};

// Sends one offset per Kafka partition, as highestOffsets collects them. The offsets are held by
// value, so later changes to the caller's map do not reach the request.
class Commit final : public NodeEndpoint {
public:
    Commit(std::string baseUrl, std::string layer, CommitOffsets offsets, std::string subscriptionId)
        : NodeEndpoint(std::move(baseUrl), std::move(layer), std::move(subscriptionId), "/offsets"),
          offsets_(std::move(offsets)) {}
    std::string method() const override { return "PUT"; }
    // The body is serialised anew on each call from the stored offsets, which do not change after
    // construction.
    std::optional<HttpEntity> httpEntity() const override {
        return HttpEntity{std::string("application/json"), serializeOffsets(offsets_)};
    }
    // {"offsets":[{"partition":p,"offset":o},..]}
    static std::string serializeOffsets(const CommitOffsets& offsets);
    std::string toString() const override {
        return "Commit(" + fields() + "," + offsets_.toString() + "," + subscriptionId_ + ")";
    }

private:
    CommitOffsets offsets_;
};

// Ends the subscription. The path suffix is the same "/subscribe" that opens one; the DELETE
// method and the node base URL tell the two apart.
class Unsubscribe final : public NodeEndpoint {
public:
    Unsubscribe(std::string baseUrl, std::string layer, std::string subscriptionId)
        : NodeEndpoint(std::move(baseUrl), std::move(layer), std::move(subscriptionId), "/subscribe") {}
    std::string method() const override { return "DELETE"; }
    std::string toString() const override { return "Unsubscribe(" + fields() + "," + subscriptionId_ + ")"; }
};

}  // namespace ostrel::platform::data::client::service::stream
