#include "platform/cli/validators/PathToDirectoryValidator.h"

#include <filesystem>

#include "base/LineSeparator.h"
#include "base/fs/Utf8Path.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

void PathToDirectoryValidator::validate(const std::string&, const std::string& value) const {
    std::error_code error;
    auto status = std::filesystem::status(base::fs::pathFromUtf8(value), error);
    if (value.empty() || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) {
        throw ParameterException("Given path: " + EchoedInput::of(value) + " is invalid" + base::LINE_SEPARATOR +
                                 "Please specify the correct path to the directory");
    }
}

}  // namespace ostrel::platform::cli
