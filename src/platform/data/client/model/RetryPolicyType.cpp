/*
 * Defines the three retry profiles and finds one by its label. Configuration lookup reads the
 * label text and hands it to the label search, which scans the shared list and returns a reference
 * to the singleton itself.
 */
#include "platform/data/client/model/RetryPolicyType.h"

#include <stdexcept>

namespace ostrel::platform::data::client {

// Durations run in the order attempt, deadline, longest pause: seven full 5 s attempts would
// already fill the 35 s deadline.
const RetryPolicyType RetryPolicyType::FailFastRetryType{"FailFastRetryType", "fail-fast", FiniteDuration::seconds(5),
                                                         FiniteDuration::seconds(35), FiniteDuration::seconds(10)};
const RetryPolicyType RetryPolicyType::NormalRetryType{"NormalRetryType", "normal-pace", FiniteDuration::seconds(131),
                                                       FiniteDuration::seconds(195), FiniteDuration::seconds(60)};
const RetryPolicyType RetryPolicyType::BestEffortRetryType{"BestEffortRetryType", "best-effort",
                                                           FiniteDuration::minutes(5), FiniteDuration::minutes(61),
                                                           FiniteDuration::seconds(60)};

const std::vector<const RetryPolicyType*>& RetryPolicyType::Values() {
    // Holds pointers because profiles can't be copied and compare by address.
    static const std::vector<const RetryPolicyType*> all{&FailFastRetryType, &NormalRetryType, &BestEffortRetryType};
    return all;
}

const RetryPolicyType& RetryPolicyType::fromLabel(const std::string& label) {
    for (auto* t : Values()) {
        // The match is exact, case included, so "Fail-Fast" or an empty label ends in the
        // exception below.
        if (t->label() == label) return *t;
    }
    throw std::invalid_argument("Unknown retry policy type '" + label +
                                "'. Only fail-fast, normal-pace and best-effort are acceptable values");
}

const RetryPolicyType& RetryPolicyType::fromConfig(const base::config::Config& section) {
    return fromLabel(section.getString("retry-policy.type"));
}

}  // namespace ostrel::platform::data::client
