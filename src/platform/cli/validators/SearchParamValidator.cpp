#include "platform/cli/validators/SearchParamValidator.h"

#include "platform/cli/converters/SearchParamConverter.h"

namespace ostrel::platform::cli {

void SearchParamValidator::validate(const std::string&, const std::string& value) const {
    SearchParamConverter().convert(value);
}

}  // namespace ostrel::platform::cli
