#include "platform/cli/validators/NonNegativeFloatNumberValidator.h"

#include <cstdlib>

#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/validators/NumberForm.h"

namespace ostrel::platform::cli {

void NonNegativeFloatNumberValidator::validate(const std::string& name, const std::string& value) const {
    if (numberForm(value) == NumberForm::NONE || std::strtod(value.c_str(), nullptr) < 0) {
        throw ParameterException(name + " parameter value should be non-negative");
    }
}

}  // namespace ostrel::platform::cli
