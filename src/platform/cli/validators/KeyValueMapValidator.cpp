#include "platform/cli/validators/KeyValueMapValidator.h"

#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

void KeyValueMapValidator::validate(const std::string&, const std::string& value) const {
    if (value.find('=') == std::string::npos) {
        throw ParameterException(EchoedInput::of(value) + " is not a valid key=value pair");
    }
}

}  // namespace ostrel::platform::cli
