#include "platform/cli/converters/KeyValueMapConverter.h"

#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

std::pair<std::string, std::string> KeyValueMapConverter::convert(const std::string& value) const {
    auto equals = value.find('=');
    if (equals == std::string::npos) {
        throw ParameterException(EchoedInput::of(value) + " is not a valid key=value pair");
    }
    return {value.substr(0, equals), value.substr(equals + 1)};
}

}  // namespace ostrel::platform::cli
