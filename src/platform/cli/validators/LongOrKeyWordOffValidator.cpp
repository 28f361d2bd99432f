#include "platform/cli/validators/LongOrKeyWordOffValidator.h"

#include <limits>
#include <stdexcept>

#include "base/text/Text.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/validators/ValidationUtils.h"

namespace ostrel::platform::cli {

void LongOrKeyWordOffValidator::validate(const std::string& name, const std::string& value) const {
    if (base::text::equalsIgnoreCase(base::text::trim(value), "off")) {
        return;
    }
    try {
        ValidationUtils::parseDecimal(value, std::numeric_limits<std::int64_t>::min(),
                                      std::numeric_limits<std::int64_t>::max());
    } catch (const std::invalid_argument&) {
        throw ParameterException("Could not parse " + name + ". Please provide valid long or \"off\".");
    }
}

}  // namespace ostrel::platform::cli
