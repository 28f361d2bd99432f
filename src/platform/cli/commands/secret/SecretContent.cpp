#include "platform/cli/commands/secret/SecretContent.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/fs/Utf8Path.h"
#include "base/text/Base64.h"
#include "base/text/Text.h"
#include "platform/cli/validators/RequiredFieldValidator.h"
#include "platform/cli/validators/ZriValidator.h"

namespace ostrel::platform::cli::commands::secret {

std::string SecretContent::validateAndGetSecret(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    const std::string shown = base::fs::utf8FromPath(error ? file : absolute);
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

void declareSecretZri(CommandOptions& options, std::vector<std::string>& params) {
    options.valueSeparator("=");
    options.mainParameter(params)
        .arity(1)
        .required()
        .placeholder("secret ZRI")
        .description("<secret ZRI>")
        .validateWith<RequiredFieldValidator>()
        .validateWith<ZriValidator>();
}

void declareFilename(CommandOptions& options, std::optional<std::string>& filename) {
    options.option("--filename", filename)
        .description(
            "A relative file name for the platform to use to write the secret in plaintext on the filesystem\n  The "
            "file will be placed in the directory as specified by the 'type' property. Defaults to \"credentials\"");
}

}  // namespace ostrel::platform::cli::commands::secret
