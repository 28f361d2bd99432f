#include "platform/cli/validators/PortValidator.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"
#include "platform/cli/validators/NumberForm.h"
#include "platform/cli/validators/ValidationUtils.h"

namespace ostrel::platform::cli {

void PortValidator::validate(const std::string& name, const std::string& value) const {
    if (numberForm(value) != NumberForm::INTEGER) return;
    std::int64_t port = -1;
    try {
        port = ValidationUtils::parseDecimal(value, std::numeric_limits<std::int64_t>::min(),
                                             std::numeric_limits<std::int64_t>::max());
    } catch (const std::invalid_argument&) {
        // beyond 64 bits: no port either
    }
    if (port < 0 || port > MAX_PORT) {
        throw ParameterException("Parameter " + name + " should be a TCP port from 0 to " + std::to_string(MAX_PORT) +
                                 " (found " + EchoedInput::of(value) + ")");
    }
}

}  // namespace ostrel::platform::cli
