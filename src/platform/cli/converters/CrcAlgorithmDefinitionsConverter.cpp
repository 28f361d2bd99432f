#include "platform/cli/converters/CrcAlgorithmDefinitionsConverter.h"

#include "base/text/Text.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

data::client::model::CrcAlgorithm CrcAlgorithmDefinitionsConverter::convert(const std::string& value) const {
    const auto& crc32c = data::client::model::CrcAlgorithm::CRC32C;
    if (base::text::equalsIgnoreCase(value, crc32c.name)) return crc32c;
    throw ParameterException("Invalid --crc parameter value: " + EchoedInput::of(value));
}

}  // namespace ostrel::platform::cli
