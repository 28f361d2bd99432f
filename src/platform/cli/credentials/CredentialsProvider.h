#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/cli/EnvironmentVariables.h"
#include "platform/cli/credentials/Credentials.h"

namespace ostrel::platform::cli::credentials {

// Finds the run's credentials. The first source that is given wins:
//   1. the file named by --credentials;
//   2. the file named by QEV_CREDENTIALS;
//   3. the credentials file named by the chosen profile of qevcli.ini (--profile, else QEV_PROFILE, else "default");
//   4. credentials.properties in the .ostrel folder of the home.
// A named file that is missing, unreadable, not a regular file, larger than the setting MAX_FILE_SIZE_SETTING
// (4 MiB unless the configuration says otherwise) or malformed fails; no source at all fails. Every failure is a
// ConfigFileException naming the file and what is wrong.
class CredentialsProvider {
public:
    static constexpr const char* CREDENTIALS_VARIABLE = "QEV_CREDENTIALS";
    static constexpr const char* DEFAULT_FILE_NAME = "credentials.properties";
    static constexpr const char* MAX_FILE_SIZE_SETTING = "qev.credentials.max-file-size";

    // The variables and the home folder of `environment` steer the lookup.
    static Credentials load(const std::optional<std::string>& credentialsFile,
                            const std::optional<std::string>& profile, const EnvironmentVariables& environment);
    // The credentials of one properties file; the environment and lookup URL follow from the token endpoint.
    static Credentials fromFile(const std::filesystem::path& file);
};

}  // namespace ostrel::platform::cli::credentials
