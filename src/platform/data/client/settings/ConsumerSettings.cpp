#include "platform/data/client/settings/ConsumerSettings.h"

#include <openssl/rand.h>

#include <array>
#include <stdexcept>

#include "platform/data/client/DataClientException.h"
#include "platform/data/client/model/ApiValidator.h"

namespace ostrel::platform::data::client {

const Offset Offset::EarliestOffset{"EarliestOffset", false, "earliest"};
const Offset Offset::LatestOffset{"LatestOffset", false, "latest"};
const Offset Offset::ManualOffset{"ManualOffset", true, "earliest"};
// The manual variant of LatestOffset.
const Offset Offset::ManualLatestOffset{"ManualLatestOffset", true, "latest"};

std::string randomUuid() {
    std::array<unsigned char, 16> b{};
    if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1) throw std::runtime_error("No random source");
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
        s += digits[b[i] >> 4];
        s += digits[b[i] & 0xF];
    }
    return s;
}

ConsumerSettings::ConsumerSettings(std::optional<std::string> groupName, const Offset& offset,
                                   std::optional<std::string> consumerId)
    : offset_(&offset), consumerId_(consumerId ? std::move(*consumerId) : randomUuid()) {
    ApiValidator::validateConsumerGroupName(groupName);
    groupName_ = std::move(*groupName);
}

std::size_t ConsumerSettings::hash() const {
    auto h = std::hash<std::string>{}(groupName_);
    h = h * 31 + std::hash<const void*>{}(offset_);
    return h * 31 + std::hash<std::string>{}(consumerId_);
}

std::string ConsumerSettings::toString() const {
    return "ConsumerSettings(" + groupName_ + "," + offset_->toString() + "," + consumerId_ + ")";
}

ConsumerSettings::Builder::Builder() : offset_(&Offset::EarliestOffset), consumerId_(randomUuid()) {}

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
