#include "platform/cli/enums/SubscriptionType.h"

#include "base/text/Text.h"
#include "platform/data/client/model/ModelSupport.h"

namespace ostrel::platform::cli::enums {

namespace model = data::client::model;

const SubscriptionType SubscriptionType::PER_TRANSACTION{"transaction",
                                                         model::InteractiveMapSubscriptionType::PER_TRANSACTION};
const SubscriptionType SubscriptionType::PER_FEATURE{"feature", model::InteractiveMapSubscriptionType::PER_FEATURE};
const SubscriptionType SubscriptionType::CONTENT_CHANGE{"change",
                                                        model::InteractiveMapSubscriptionType::CONTENT_CHANGE};

const std::vector<SubscriptionType>& SubscriptionType::values() {
    static const std::vector<SubscriptionType> all{PER_TRANSACTION, PER_FEATURE, CONTENT_CHANGE};
    return all;
}

const SubscriptionType& SubscriptionType::fromString(std::string_view word) {
    for (const auto& constant : values()) {
        if (base::text::equalsIgnoreCase(constant.value(), word)) return constant;
    }
    throw model::NoSuchElementException("No value present");
}

}  // namespace ostrel::platform::cli::enums
