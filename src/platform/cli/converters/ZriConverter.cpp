#include "platform/cli/converters/ZriConverter.h"

#include <stdexcept>

#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

zri::ZRI ZriConverter::convert(const std::string& value) const {
    try {
        return zri::ZRI::fromString(value);
    } catch (const std::invalid_argument& e) {
        throw ParameterException(EchoedInput::of(e.what()));
    }
}

}  // namespace ostrel::platform::cli
