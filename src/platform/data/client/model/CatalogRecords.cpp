/*
 * Collects optional values in builders and checks them only in build(), so setters may be called
 * in any order and a repeated call replaces the earlier value.
 */
#include "platform/data/client/model/CatalogRecords.h"

namespace ostrel::platform::data::client::model {

Coverage::Builder& Coverage::Builder::withAdminAreas(std::set<std::string> areas) {
    adminAreas_ = std::move(areas);
    return *this;
}

Coverage Coverage::Builder::build() const {
    return Coverage{required(adminAreas_, "adminAreas")};
}

AutomaticVersionDeletion::Builder& AutomaticVersionDeletion::Builder::withNumberOfVersionsToKeep(std::int64_t value) {
    numberOfVersionsToKeep_ = value;
    return *this;
}

AutomaticVersionDeletion::Builder& AutomaticVersionDeletion::Builder::withTtlDays(std::int64_t value) {
    ttlDays_ = value;
    return *this;
}

AutomaticVersionDeletion AutomaticVersionDeletion::Builder::build() const {
    // Presence is compared, not the value: both given or both missing makes the two sides equal
    // and fails, while a given 0 counts as provided.
    require(numberOfVersionsToKeep_.has_value() != ttlDays_.has_value(),
            "Exactly one of [numberOfVersionsToKeep] or [ttlDays] must be provided.");
    return AutomaticVersionDeletion{numberOfVersionsToKeep_, ttlDays_};
}

}  // namespace ostrel::platform::data::client::model
