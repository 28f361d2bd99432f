#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/cli/EnvironmentVariables.h"
#include "platform/cli/config/Proxy.h"

namespace ostrel::platform::cli::config {

// One profile of the profile file: the credentials file it names and its proxy.
struct Profile {
    std::string name;
    std::optional<std::filesystem::path> credentialsFile;
    std::optional<Proxy> proxy;
};

// The profile file "qevcli.ini" in the .ostrel folder of the home: one section per profile ([default], [NAME]) with
// the keys "credentials.file" (relative paths against the file's folder, "~/" against the home) and "proxy.host",
// "proxy.port", "proxy.username", "proxy.password".
class ProfileFile {
public:
    static constexpr const char* FILE_NAME = "qevcli.ini";
    static constexpr const char* DEFAULT_PROFILE = "default";
    static constexpr const char* PROFILE_VARIABLE = "QEV_PROFILE";
    static constexpr const char* CREDENTIALS_FILE_KEY = "credentials.file";

    // <home>/.ostrel/qevcli.ini
    static std::filesystem::path defaultPath(const EnvironmentVariables& environment);
    // The given profile name when not blank, else QEV_PROFILE when not blank, else "default" (trimmed).
    static std::string selectProfile(const std::optional<std::string>& profileOption,
                                     const EnvironmentVariables& environment);
    // The profile of that name; none when the file or the section does not exist. An unreadable or malformed file
    // or a bad proxy setting fails with a ConfigFileException naming the file. "~/" in a credentials file name is
    // the home folder of the environment.
    static std::optional<Profile> read(const std::filesystem::path& file, const std::string& profile,
                                       const EnvironmentVariables& environment);
};

}  // namespace ostrel::platform::cli::config
