#include "platform/cli/converters/DataRedundancyConverter.h"

#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

data::client::model::DataRedundancy DataRedundancyConverter::convert(const std::string& value) const {
    if (auto redundancy = base::text::findEnum<data::client::model::DataRedundancy>(value)) return *redundancy;
    throw ParameterException("Invalid data redundancy. Value: " + EchoedInput::of(value));
}

}  // namespace ostrel::platform::cli
