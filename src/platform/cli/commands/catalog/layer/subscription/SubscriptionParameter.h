#pragma once

#include <string>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/validators/ZriValidator.h"

namespace ostrel::platform::cli::commands::catalog::layer::subscription {

// The main parameter "<subscription ZRI>" of delete and show, checked as a resource name; '=' between an option and
// its value.
inline void declareSubscriptionZri(CommandOptions& options, std::string& subscriptionZri) {
    options.valueSeparator("=");
    options.mainParameter(subscriptionZri)
        .arity(1)
        .required()
        .validateWith<ZriValidator>()
        .placeholder("subscription ZRI");
}

}  // namespace ostrel::platform::cli::commands::catalog::layer::subscription
