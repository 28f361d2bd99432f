/*
 * Describes a stream consumer by its group, start position and consumer id. The start positions
 * are shared static objects that settings and builder refer to by pointer, so comparing positions
 * means comparing addresses. The builder collects the values, starting from the earliest position
 * and a random id, and build() requires a group name.
 */
#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>

#include "platform/data/client/utils/FiniteDuration.h"

namespace ostrel::platform::data::client {

// The start position of a stream consumer. Four singletons; equality is identity.
class Offset {
public:
    bool isManual() const { return manual_; }
    const std::string& toString() const { return name_; }
    // The subscription start the stream client sends: "earliest" or "latest".
    const std::string& autoOffsetReset() const { return reset_; }
    bool operator==(const Offset& o) const { return this == &o; }

    static const Offset EarliestOffset;
    static const Offset LatestOffset;
    static const Offset ManualOffset;
    static const Offset ManualLatestOffset;

private:
    Offset(std::string name, bool manual, std::string reset)
        : name_(std::move(name)), manual_(manual), reset_(std::move(reset)) {}
    // A copy would be unequal to its original, because equality compares addresses. Code that
    // keeps a position therefore stores a pointer.
    Offset(const Offset&) = delete;
    std::string name_;
    bool manual_;
    std::string reset_;
};

using ReporterCallback = std::function<void(const std::any&)>;

// One consumer of a stream layer within a consumer group.
class ConsumerSettings {
public:
    // Stores the address of `offset`, so the object has to outlive the settings; the static
    // positions do.
    ConsumerSettings(std::optional<std::string> groupName, const Offset& offset,
                     std::optional<std::string> consumerId = std::nullopt);

    const std::string& groupName() const { return groupName_; }
    const Offset& offset() const { return *offset_; }
    const std::string& consumerId() const { return consumerId_; }

    // This interval and the three lease values below are constants, so they play no part in
    // equality or hash.
    FiniteDuration consumerIdleInterval() const { return FiniteDuration::seconds(1); }
    FiniteDuration leaseRenewInterval() const { return FiniteDuration::seconds(5); }
    FiniteDuration leaseTakeDuration() const { return FiniteDuration::seconds(60); }
    FiniteDuration leaseTakeInterval() const { return FiniteDuration::seconds(60); }
    const std::optional<ReporterCallback>& metricReporterCallback() const { return metricReporterCallback_; }
    void withReporterCallback(ReporterCallback callback) { metricReporterCallback_ = std::move(callback); }

    // The reporter callback is left out, as std::function objects cannot be compared with each
    // other. hash() covers the same three fields and has to change together with this.
    bool operator==(const ConsumerSettings& o) const {
        return groupName_ == o.groupName_ && offset_ == o.offset_ && consumerId_ == o.consumerId_;
    }
    std::size_t hash() const;
    std::string toString() const;

    class Builder {
    public:
        Builder();
        Builder& withGroupName(std::optional<std::string> groupName);
        Builder& withEarliestOffset() { return withOffset(Offset::EarliestOffset); }
        Builder& withLatestOffset() { return withOffset(Offset::LatestOffset); }
        Builder& withManualOffset() { return withOffset(Offset::ManualOffset); }
        Builder& withManualLatestOffset() { return withOffset(Offset::ManualLatestOffset); }
        Builder& withConsumerId(std::string consumerId);
        ConsumerSettings build() const;

    private:
        // The public methods above pass only the static positions, so the stored pointer stays
        // valid for the builder and for the settings it builds.
        Builder& withOffset(const Offset& o) {
            offset_ = &o;
            return *this;
        }
        // Empty until withGroupName() is called; build() reports the missing field.
        std::optional<std::string> groupName_;
        const Offset* offset_;
        std::string consumerId_;
    };

private:
    std::string groupName_;
    const Offset* offset_;
    std::string consumerId_;
    std::optional<ReporterCallback> metricReporterCallback_;
};

}  // namespace ostrel::platform::data::client
