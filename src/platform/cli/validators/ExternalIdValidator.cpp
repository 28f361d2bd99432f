#include "platform/cli/validators/ExternalIdValidator.h"

#include "platform/cli/exception/ParameterException.h"

namespace ostrel::platform::cli {

void ExternalIdValidator::validate(const std::string&, const std::string& value) const {
    if (value.size() > MAX_LENGTH) throw ParameterException("--external-id length is more than 80 characters long");
}

}  // namespace ostrel::platform::cli
