/*
 * Defines the start positions and builds consumer settings, directly or through the builder. Both
 * ways validate the group name and fall back to a random consumer id.
 */
#include "platform/data/client/settings/ConsumerSettings.h"

#include <array>
#include <stdexcept>

#include "base/crypto/SecureRandom.h"
#include "platform/data/client/DataClientException.h"
#include "platform/data/client/model/ApiValidator.h"

namespace ostrel::platform::data::client {

const Offset Offset::EarliestOffset{"EarliestOffset", false, "earliest"};
const Offset Offset::LatestOffset{"LatestOffset", false, "latest"};
// Manual only means that offsets are committed by hand; this one starts at the same position as
// EarliestOffset.
const Offset Offset::ManualOffset{"ManualOffset", true, "earliest"};
// The manual variant of LatestOffset.
const Offset Offset::ManualLatestOffset{"ManualLatestOffset", true, "latest"};

ConsumerSettings::ConsumerSettings(std::optional<std::string> groupName, const Offset& offset,
                                   std::optional<std::string> consumerId)
    : offset_(&offset), consumerId_(consumerId ? std::move(*consumerId) : base::crypto::randomUuid()) {
    // Has to come before the dereference below, which relies on an absent name being rejected
    // here.
    ApiValidator::validateConsumerGroupName(groupName);
    groupName_ = std::move(*groupName);
}

std::size_t ConsumerSettings::hash() const {
    auto h = std::hash<std::string>{}(groupName_);
    // Hashes the address, in line with equality by identity, so the value can differ between
    // processes and should not be stored.
    h = h * 31 + std::hash<const void*>{}(offset_);
    return h * 31 + std::hash<std::string>{}(consumerId_);
}

std::string ConsumerSettings::toString() const {
    return "ConsumerSettings(" + groupName_ + "," + offset_->toString() + "," + consumerId_ + ")";
}

// The id is drawn once per builder: two build() calls yield the same consumer id unless
// withConsumerId() comes in between.
ConsumerSettings::Builder::Builder() : offset_(&Offset::EarliestOffset), consumerId_(base::crypto::randomUuid()) {}

ConsumerSettings::Builder& ConsumerSettings::Builder::withGroupName(std::optional<std::string> groupName) {
    ApiValidator::validateConsumerGroupName(groupName);
    groupName_ = std::move(groupName);
    return *this;
}

ConsumerSettings::Builder& ConsumerSettings::Builder::withConsumerId(std::string consumerId) {
    consumerId_ = std::move(consumerId);
    return *this;
}

ConsumerSettings ConsumerSettings::Builder::build() const {
    if (!groupName_) ExceptionUtils::requiredFieldError("groupName");
    return ConsumerSettings(groupName_, *offset_, consumerId_);
}

}  // namespace ostrel::platform::data::client
