#include "platform/cli/validators/PathIsExistsValidator.h"

#include <filesystem>

#include "base/LineSeparator.h"
#include "base/fs/Utf8Path.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

void PathIsExistsValidator::validate(const std::string&, const std::string& value) const {
    std::error_code error;
    if (value.empty() || !std::filesystem::exists(std::filesystem::status(base::fs::pathFromUtf8(value), error))) {
        throw ParameterException("Path " + EchoedInput::of(value) + " does not exist" + base::LINE_SEPARATOR +
                                 "Please specify the correct path");
    }
}

}  // namespace ostrel::platform::cli
