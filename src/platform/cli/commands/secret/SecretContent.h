#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/cli/CommandOptions.h"

namespace ostrel::platform::cli::commands::secret {

// The content of a secret file as it travels: the file's bytes, unchanged, in URL-safe Base64 without fill, so that
// binary files and files with either kind of line end reach the runtime as they are.
class SecretContent {
public:
    // Fails with "File <absolute path> does not exist or is a directory" or "Cannot open file <absolute path>".
    static std::string validateAndGetSecret(const std::filesystem::path& file);
    static std::string encode(const std::string& bytes);
};

// The secret types, in lower case; any other value fails with "Unsupported secret type: <value>", a line end and
// "Supported values are: [aws, custom]". Letter case is ignored.
class SecretTypeValidator {
public:
    static std::string validate(const std::string& value);
};

// The options of the secret commands: "<secret ZRI>" the one parameter, checked as a resource name; --filename.
void declareSecretZri(CommandOptions& options, std::vector<std::string>& params);
void declareFilename(CommandOptions& options, std::optional<std::string>& filename);

}  // namespace ostrel::platform::cli::commands::secret
