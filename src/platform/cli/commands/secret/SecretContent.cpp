#include "platform/cli/commands/secret/SecretContent.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/text/Base64.h"
#include "base/text/Text.h"

namespace ostrel::platform::cli::commands::secret {

std::string SecretContent::validateAndGetSecret(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    const std::string shown = (error ? file : absolute).string();
    if (!std::filesystem::is_regular_file(file, error)) {
        throw std::invalid_argument("File " + shown + " does not exist or is a directory");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot open file " + shown);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("Cannot open file " + shown);
    return encode(bytes);
}

std::string SecretContent::encode(const std::string& bytes) {
    return base::text::base64Encode(bytes, base::text::Base64Alphabet::URL_SAFE, false);
}

std::string SecretTypeValidator::validate(const std::string& value) {
    const std::string lower = base::text::toLower(value);
    if (lower != "aws" && lower != "custom") {
        throw std::invalid_argument("Unsupported secret type: " + value + base::LINE_SEPARATOR +
                                    "Supported values are: [aws, custom]");
    }
    return lower;
}

}  // namespace ostrel::platform::cli::commands::secret
