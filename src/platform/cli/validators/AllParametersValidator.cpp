#include "platform/cli/validators/AllParametersValidator.h"

#include <stdexcept>
#include <vector>

#include "base/text/Text.h"
#include "platform/cli/exception/ParameterException.h"

namespace ostrel::platform::cli {

AllParametersValidator& AllParametersValidator::withParameter(const std::string& name,
                                                              const std::optional<std::string>& value) {
    return add(name, value.has_value() && !value->empty());
}

AllParametersValidator& AllParametersValidator::add(const std::string& name, bool present) {
    parameters_.emplace_back(name, present);
    return *this;
}

std::size_t AllParametersValidator::checkedCount() const {
    if (parameters_.size() < 2) {
        throw std::invalid_argument("Too few parameters to check");
    }
    std::size_t present = 0;
    for (const auto& parameter : parameters_) {
        present += parameter.second ? 1 : 0;
    }
    return present;
}

std::string AllParametersValidator::names() const {
    std::vector<std::string> names;
    for (const auto& parameter : parameters_) names.push_back(parameter.first);
    return base::text::join(names, ", ");
}

void AllParametersValidator::validateAtLeastOnePresent(const std::optional<std::string>& prefix) const {
    if (checkedCount() == 0) {
        throw ParameterException(prefix.value_or("") + "At least one of " + names() + " must be provided");
    }
}

void AllParametersValidator::validateOnlyOnePresent(const std::optional<std::string>& prefix) const {
    std::size_t present = checkedCount();
    if (present >= 2) {
        throw ParameterException(prefix.value_or("") + "Only one of " + names() + " is allowed");
    }
    if (present == 0) {
        throw ParameterException(prefix.value_or("") + "One of " + names() + " must be provided");
    }
}

}  // namespace ostrel::platform::cli
