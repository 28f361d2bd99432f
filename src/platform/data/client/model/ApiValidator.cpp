#include "platform/data/client/model/ApiValidator.h"

#include <stdexcept>

namespace ostrel::platform::data::client {

void ApiValidator::validateConsumerGroupName(const std::optional<std::string>& groupName) {
    if (!groupName) throw std::invalid_argument("requirement failed: Null groupName is not allowed");
    if (groupName->empty()) throw std::invalid_argument("requirement failed: Empty groupName is not allowed");
    if (groupName->size() > 1000) {
        throw std::invalid_argument("requirement failed: groupName '" + *groupName +
                                    "' needs to be less than 1000 characters.");
    }
}

}  // namespace ostrel::platform::data::client
