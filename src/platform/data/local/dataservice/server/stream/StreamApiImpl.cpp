/*
 * Serves subscriptions to stream layers by keeping consumer groups in a map guarded by one mutex
 * and handing the message work to them. Subscribing finds or builds the group for a catalog, layer
 * and group id, adds a consumer and answers with a subscription id. Later calls parse that id,
 * look the group up again and act on it for the consumer the id names. Both paths first check that
 * the layer is a stream layer. Groups are shared pointers, so a request can go on with its group
 * after the map lock is released.
 */
#include "platform/data/local/dataservice/server/stream/StreamApiImpl.h"

#include <stdexcept>

#include "base/crypto/SecureRandom.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/db/stream/StreamApi.h"

namespace ostrel::platform::data::local::dataservice::server::stream {

namespace {

using db::model::Config;

// Raised when no group matches an id and also when the matching group gives no result for the
// consumer, so the caller sees the same failure in both cases.
[[noreturn]] void noSubscription(const std::string& text) {
    throw common::NoSuchElementException("Subscription " + text + " does not exist");
}

}  // namespace

// The clock is not taken from the configuration: it stays the system clock of the Settings default
// with or without a config.
StreamApiImpl::Settings StreamApiImpl::settingsFrom(const LocalDataServiceConfig* config) {
    Settings settings;
    if (config) {
        settings.sessionTimeout = config->streamSessionTimeout;
        settings.groupRetention = config->streamGroupRetention;
        settings.maxBufferedMessages = static_cast<std::size_t>(config->streamMaxBufferedMessages);
    }
    return settings;
}

StreamApiImpl::StreamApiImpl(std::shared_ptr<db::CatalogMount> catalogs)
    : StreamApiImpl(std::move(catalogs), Settings{}) {}

StreamApiImpl::StreamApiImpl(std::shared_ptr<db::CatalogMount> catalogs, Settings settings)
    : catalogs_(std::move(catalogs)), settings_(std::move(settings)), logger_(base::log::getLogger("StreamApiImpl")) {
    // Settings may arrive with a null clock. It is replaced before any group exists, because
    // subscribe hands this clock to each group it builds.
    if (!settings_.clock) settings_.clock = base::runtime::Clock::system();
}

// Returns the checked catalog so that callers open their stream access on that same one. The layer
// type is looked up on every call; nothing is remembered between requests.
std::shared_ptr<db::CatalogDatabase> StreamApiImpl::checkCatalogAndLayer(const std::string& catalogId,
                                                                         const std::string& layerId) {
    auto catalog = catalogs_->apply(catalogId);
    const auto type = db::config::ConfigApi(*catalog).getLayerType(layerId);
    common::server::require(type == Config::LayerType::Stream, "Layer " + layerId + " is not a stream layer");
    return catalog;
}

ConsumerSubscribeResponse StreamApiImpl::subscribe(const std::string& baseUrl, const std::string& catalogId,
                                                   const std::string& layerId, const OptionalText& mode,
                                                   const OptionalText& subscriptionId, const OptionalText& consumerId,
                                                   const SubscriptionProperties& properties) {
    auto catalog = checkCatalogAndLayer(catalogId, layerId);
    // An absent mode is refused too, since an empty optional compares unequal to any text.
    if (mode != "parallel") throw common::server::NotImplementedException("serial mode is not supported.");
    if (!properties.kafkaConsumerProperties) {
        throw std::invalid_argument("Kafka consumer properties not specified.");
    }
    const auto& consumerProperties = *properties.kafkaConsumerProperties;
    const std::string nodeBaseURL = baseUrl + "/stream/v2/catalogs/" + catalogId;
    if (subscriptionId) {
        // A consumer coming back: its id is confirmed as it is, and nobody joins.
        getSubscriptionGroup(catalogId, layerId, subscriptionId);
        return ConsumerSubscribeResponse{nodeBaseURL, *subscriptionId};
    }
    // Only a new subscription needs a group id; a returning consumer has been answered above
    // without one.
    if (!consumerProperties.groupId) throw common::NoSuchElementException("Missing group.id");
    const GroupKey key{catalogId, layerId, *consumerProperties.groupId};
    // Built before the lock is taken, so a consumer id containing '/' fails before the map is
    // touched. When no consumer id is given, a random UUID makes each such call a consumer of its
    // own.
    const auto id = StreamSubscriptionId::of(key, consumerId ? *consumerId : base::crypto::randomUuid());
    db::stream::StreamApi stream(*catalog);

    std::lock_guard lock(mutex_);
    // Must come before the lookup: a group past its retention is dropped here, so the subscriber
    // gets a new group instead of the old one with its committed offsets.
    forgetIdleGroupsLocked();
    // For an unknown key this inserts a null pointer, which has to be filled or erased before the
    // lock is released.
    auto& group = subscriptionGroups_[key];
    try {
        if (!group) {
            // The subscription ids of a new group must not be those of a group of another catalog or layer.
            for (const auto& [other, held] : subscriptionGroups_) {
                // Different keys can share a prefix because names are joined with '-': catalog
                // "a-b" with layer "c" and catalog "a" with layer "b-c", both with group "g", give
                // "subscription-a-b-c-g". The entry just inserted for this key is still null, so
                // the test on held skips it.
                if (held && StreamSubscriptionId::prefixOf(other) == id.prefix()) {
                    throw common::server::ConflictException(
                        "Consumer group " + key.groupId + " of layer " + layerId + " in catalog " + catalogId +
                        " would have the subscription ids of consumer group " + other.groupId + " of layer " +
                        other.layerId + " in catalog " + other.catalogId + "; choose another group id");
                }
            }
            group = std::make_shared<SubscriptionGroup>(
                layerId, stream, consumerProperties,
                SubscriptionGroup::Settings{settings_.sessionTimeout, settings_.maxBufferedMessages, settings_.clock,
                                            logger_});
        }
    } catch (...) {
        // Removes the null entry again; left in place, it would be counted by groupCount and never
        // swept, since the sweep passes over null groups.
        subscriptionGroups_.erase(key);
        throw;
    }
    group->addConsumer(id.consumerId(), consumerProperties);
    return ConsumerSubscribeResponse{nodeBaseURL, id.text()};
}

StreamApiImpl::Found StreamApiImpl::getSubscriptionGroup(const std::string& catalogId, const std::string& layerId,
                                                         const OptionalText& subscriptionId) {
    auto catalog = checkCatalogAndLayer(catalogId, layerId);
    if (!subscriptionId) throw common::NoSuchElementException("No subscriptionId given");
    auto id = StreamSubscriptionId::parse(*subscriptionId);
    // Only a group of this catalog and layer: an id of another one names no subscription here.
    std::lock_guard lock(mutex_);
    // The id does not give the group id on its own, so the prefix of each key is rebuilt and
    // compared. With catalog and layer fixed, different group ids give different prefixes, so at
    // most one entry matches.
    for (const auto& [key, group] : subscriptionGroups_) {
        if (group && key.catalogId == catalogId && key.layerId == layerId &&
            StreamSubscriptionId::prefixOf(key) == id.prefix()) {
            return Found{std::move(catalog), std::move(id), group};
        }
    }
    noSubscription(*subscriptionId);
}

ConsumeDataResponse StreamApiImpl::consumeData(const std::string& catalogId, const std::string& layerId,
                                               const OptionalText& subscriptionId) {
    auto found = getSubscriptionGroup(catalogId, layerId, subscriptionId);
    db::stream::StreamApi stream(*found.catalog);
    auto response = found.group->consumeData(found.id.consumerId(), stream);
    // No response means no such subscription; a response with an empty message list is a normal
    // answer.
    if (!response) noSubscription(*subscriptionId);
    return std::move(*response);
}

void StreamApiImpl::commitOffsets(const std::string& catalogId, const std::string& layerId,
                                  const CommitOffsetsRequest& request, const OptionalText& subscriptionId) {
    const auto found = getSubscriptionGroup(catalogId, layerId, subscriptionId);
    if (!found.group->commitOffsets(found.id.consumerId(), request)) noSubscription(*subscriptionId);
}

void StreamApiImpl::seekToOffset(const std::string& catalogId, const std::string& layerId, const SeekOffsetsRequest&,
                                 const OptionalText& subscriptionId) {
    const auto found = getSubscriptionGroup(catalogId, layerId, subscriptionId);
    // The request's offsets are ignored and the group learns only which consumer asked, but the
    // layer and the subscription id are still checked.
    found.group->seekToOffset(found.id.consumerId());
}

void StreamApiImpl::deleteSubscription(const std::string& catalogId, const std::string& layerId,
                                       const OptionalText& subscriptionId) {
    const auto found = getSubscriptionGroup(catalogId, layerId, subscriptionId);
    // Only the consumer leaves. The group stays in the map until a sweep finds it idle for the
    // retention time.
    if (!found.group->removeConsumer(found.id.consumerId())) noSubscription(*subscriptionId);
}

// The caller must hold mutex_. Since erase returns the next entry, the iterator is advanced by
// hand only when the group is kept.
void StreamApiImpl::forgetIdleGroupsLocked() {
    for (auto group = subscriptionGroups_.begin(); group != subscriptionGroups_.end();) {
        if (group->second && group->second->idleFor(settings_.groupRetention)) {
            logger_->trace("Forgetting the idle consumer group {}", group->second->group());
            group = subscriptionGroups_.erase(group);
        } else {
            ++group;
        }
    }
}

std::size_t StreamApiImpl::groupCount() {
    std::lock_guard lock(mutex_);
    // Counting can change the map: of two groups with one past its retention, that one is erased
    // and the result is 1.
    forgetIdleGroupsLocked();
    return subscriptionGroups_.size();
}

// Sweeps nothing, so a group past its retention is still found until the next subscription or
// count.
std::shared_ptr<SubscriptionGroup> StreamApiImpl::findGroup(const GroupKey& key) {
    std::lock_guard lock(mutex_);
    const auto found = subscriptionGroups_.find(key);
    return found == subscriptionGroups_.end() ? nullptr : found->second;
}

}  // namespace ostrel::platform::data::local::dataservice::server::stream
