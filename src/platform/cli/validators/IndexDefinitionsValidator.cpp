#include "platform/cli/validators/IndexDefinitionsValidator.h"

#include "platform/cli/converters/IndexDefinitionsConverter.h"

namespace ostrel::platform::cli {

void IndexDefinitionsValidator::validate(const std::string&, const std::string& value) const {
    IndexDefinitionsConverter().convert(value);
}

}  // namespace ostrel::platform::cli
