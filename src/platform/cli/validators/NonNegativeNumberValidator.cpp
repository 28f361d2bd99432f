#include "platform/cli/validators/NonNegativeNumberValidator.h"

#include <limits>
#include <stdexcept>

#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"
#include "platform/cli/validators/ValidationUtils.h"

namespace ostrel::platform::cli {

void NonNegativeNumberValidator::validate(const std::string& name, const std::string& value) const {
    std::int64_t number = 0;
    try {
        number = ValidationUtils::parseDecimal(value, std::numeric_limits<std::int64_t>::min(),
                                               std::numeric_limits<std::int64_t>::max());
    } catch (const std::invalid_argument& e) {
        throw ParameterException("Cannot parse " + name + " parameter. " + e.what());
    }
    if (number < 0) {
        throw ParameterException("Parameter " + name + " should be positive (found " + EchoedInput::of(value) + ")");
    }
}

}  // namespace ostrel::platform::cli
