#include "platform/cli/validators/PathIsExistsValidator.h"

#include <filesystem>

#include "base/LineSeparator.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

void PathIsExistsValidator::validate(const std::string&, const std::string& value) const {
    std::error_code error;
    if (value.empty() || !std::filesystem::exists(std::filesystem::status(std::filesystem::path(value), error))) {
        throw ParameterException("Path " + EchoedInput::of(value) + " does not exist" + base::LINE_SEPARATOR +
                                 "Please specify the correct path");
    }
}

}  // namespace ostrel::platform::cli
