#pragma once

#include <string>
#include <vector>

#include "base/config/Config.h"
#include "platform/data/client/utils/FiniteDuration.h"

namespace ostrel::platform::data::client {

// A named profile of the three time limits of every request: one attempt, the whole operation with its
// retries, and the longest pause between attempts. Three singletons; equality is identity.
class RetryPolicyType {
public:
    const std::string& label() const { return label_; }
    // The type name, e.g. "NormalRetryType".
    const std::string& toString() const { return name_; }
    bool operator==(const RetryPolicyType& o) const { return this == &o; }

    static const RetryPolicyType FailFastRetryType;
    static const RetryPolicyType NormalRetryType;
    static const RetryPolicyType BestEffortRetryType;
    // In lookup order.
    static const std::vector<const RetryPolicyType*>& Values();

    // The type at "retry-policy.type" of the data client's section; a missing key is the reader's failure.
    static const RetryPolicyType& fromConfig(const base::config::Config& section);
    // The type of `label`, or std::invalid_argument naming the text and the acceptable values.
    static const RetryPolicyType& fromLabel(const std::string& label);

    static FiniteDuration perRequestTimeout(const RetryPolicyType& t) { return t.perRequestTimeout_; }
    static FiniteDuration retriesDeadline(const RetryPolicyType& t) { return t.retriesDeadline_; }
    static FiniteDuration maxWaitingTimeBetweenRetries(const RetryPolicyType& t) { return t.maxWait_; }

private:
    RetryPolicyType(std::string name, std::string label, FiniteDuration perRequest, FiniteDuration deadline,
                    FiniteDuration maxWait)
        : name_(std::move(name)),
          label_(std::move(label)),
          perRequestTimeout_(perRequest),
          retriesDeadline_(deadline),
          maxWait_(maxWait) {}
    RetryPolicyType(const RetryPolicyType&) = delete;

    std::string name_;
    std::string label_;
    FiniteDuration perRequestTimeout_;
    FiniteDuration retriesDeadline_;
    FiniteDuration maxWait_;
};

}  // namespace ostrel::platform::data::client
