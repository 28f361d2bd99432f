#include "platform/cli/validators/ZriValidator.h"

#include <stdexcept>

#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli {

void ZriValidator::validate(const std::string&, const std::string& value) const {
    try {
        zri::ZRI::fromString(value);
    } catch (const std::invalid_argument& e) {
        throw ParameterException(EchoedInput::of(e.what()));
    }
}

}  // namespace ostrel::platform::cli
