#include "platform/cli/validators/PathToFileOrUrlValidator.h"

#include <filesystem>

#include "base/fs/Utf8Path.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"
#include "platform/cli/validators/UrlValidator.h"

namespace ostrel::platform::cli {

void PathToFileOrUrlValidator::validate(const std::string&, const std::string& value) const {
    std::error_code error;
    if (value == "-" || (!value.empty() && std::filesystem::is_regular_file(base::fs::pathFromUtf8(value), error)) ||
        UrlValidator::isUrl(value)) {
        return;
    }
    throw ParameterException("Value " + EchoedInput::of(value) +
                             " is neither a valid file nor URL. Please specify the correct URL or path to the file");
}

}  // namespace ostrel::platform::cli
