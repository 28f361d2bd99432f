#include "platform/cli/validators/PathToFileValidator.h"

#include <filesystem>

#include "base/LineSeparator.h"
#include "base/fs/Utf8Path.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

void PathToFileValidator::validate(const std::string&, const std::string& value) const {
    if (value == "-") {
        return;
    }
    std::error_code error;
    std::filesystem::path path(base::fs::pathFromUtf8(value));
    std::string absolute = base::fs::utf8FromPath(std::filesystem::absolute(path, error));
    if (error) {
        absolute = value;
    }
    auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        throw ParameterException("File " + EchoedInput::of(absolute) + " does not exist" + base::LINE_SEPARATOR +
                                 "Please specify the correct path");
    }
    if (std::filesystem::is_directory(status)) {
        throw ParameterException(EchoedInput::of(absolute) + " is a directory. A file was expected");
    }
}

}  // namespace ostrel::platform::cli
