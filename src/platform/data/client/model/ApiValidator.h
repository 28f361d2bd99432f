#pragma once

#include <optional>
#include <string>

namespace ostrel::platform::data::client {

namespace ApiValidator {
// Fails with std::invalid_argument for an absent, empty or longer than 1000 characters name.
void validateConsumerGroupName(const std::optional<std::string>& groupName);
}  // namespace ApiValidator

}  // namespace ostrel::platform::data::client
