#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/data/client/model/SubscriptionConfiguration.h"

namespace ostrel::platform::cli::enums {

// The subscription types as words of the command line, each with the interactive-map subscription type it names.
class SubscriptionType {
public:
    static const SubscriptionType PER_TRANSACTION;
    static const SubscriptionType PER_FEATURE;
    static const SubscriptionType CONTENT_CHANGE;

    // The word ("transaction", "feature", "change").
    const std::string& value() const { return value_; }
    const data::client::model::InteractiveMapSubscriptionType& type() const { return type_; }

    // The first constant whose word equals `word`, ASCII letter case ignored; another word fails with
    // NoSuchElementException "No value present".
    static const SubscriptionType& fromString(std::string_view word);
    // The three constants in constant order.
    static const std::vector<SubscriptionType>& values();

    bool operator==(const SubscriptionType& other) const { return value_ == other.value_; }

private:
    SubscriptionType(std::string value, data::client::model::InteractiveMapSubscriptionType type)
        : value_(std::move(value)), type_(std::move(type)) {}

    std::string value_;
    data::client::model::InteractiveMapSubscriptionType type_;
};

}  // namespace ostrel::platform::cli::enums
