#include "platform/cli/validators/StorageCapacityValidator.h"

#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/validators/ValidationUtils.h"

namespace ostrel::platform::cli {

namespace {
constexpr std::int64_t MIN_MB = 100;
constexpr std::int64_t MAX_MB = 21000;
constexpr std::int64_t STEP_MB = 100;
}  // namespace

void StorageCapacityValidator::validate(const std::string& name, const std::string& value) const {
    auto megabytes = ValidationUtils::parseLong(value, "Cannot parse " + name + " parameter. ");
    if (megabytes < MIN_MB || megabytes > MAX_MB || megabytes % STEP_MB != 0) {
        throw ParameterException("--storage-capacity should be in range from " + std::to_string(MIN_MB) + " to " +
                                 std::to_string(MAX_MB) + " megabytes with an increment step of 100");
    }
}

}  // namespace ostrel::platform::cli
