#include "platform/cli/validators/VersionDependencyValidator.h"

#include "platform/cli/converters/VersionDependencyConverter.h"

namespace ostrel::platform::cli {

void VersionDependencyValidator::validate(const std::string& name, const std::string& value) const {
    VersionDependencyConverter::parse(name, value);
}

}  // namespace ostrel::platform::cli
