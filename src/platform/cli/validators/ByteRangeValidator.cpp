#include "platform/cli/validators/ByteRangeValidator.h"

#include "platform/cli/converters/ByteRangeConverter.h"

namespace ostrel::platform::cli {

void ByteRangeValidator::validate(const std::string&, const std::string& value) const {
    ByteRangeConverter().convert(value);
}

}  // namespace ostrel::platform::cli
