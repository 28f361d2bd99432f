#include "platform/cli/config/ProfileFile.h"

// Narrow UTF-8 text only: no wide-character conversion library.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <charconv>

#include "base/config/SettingsFile.h"
#include "base/fs/Utf8Path.h"
#include "base/text/Text.h"
#include "platform/cli/EnvironmentVariables.h"
#include "platform/cli/MainHelper.h"
#include "platform/cli/exception/ConfigFileException.h"

namespace ostrel::platform::cli::config {

namespace {

std::optional<std::string> value(const CSimpleIniCaseA& ini, const std::string& section, const char* key) {
    return base::text::nonBlank(ini.GetValue(section.c_str(), key, nullptr));
}

}  // namespace

std::filesystem::path ProfileFile::defaultPath(const EnvironmentVariables& environment) {
    return MainHelper::findOstrelHomeFolder(environment) / FILE_NAME;
}

std::string ProfileFile::selectProfile(const std::optional<std::string>& profileOption,
                                       const EnvironmentVariables& environment) {
    if (auto given = base::text::nonBlank(profileOption)) return *given;
    if (auto fromEnvironment = environment.nonBlank(PROFILE_VARIABLE)) return *fromEnvironment;
    return DEFAULT_PROFILE;
}

std::optional<Profile> ProfileFile::read(const std::filesystem::path& file, const std::string& profile,
                                         const EnvironmentVariables& environment) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    // Bounded like every settings file, and refused unread when it is no regular file.
    const base::config::SettingsFileText text = base::config::readSettingsFile(file);
    if (!text.problem.empty())
        throw ConfigFileException("Cannot read profile file " + base::fs::utf8FromPath(file) + ": " + text.problem);
    CSimpleIniCaseA ini;
    ini.SetUnicode(true);
    if (ini.LoadData(text.text) < 0)
        throw ConfigFileException("Cannot parse profile file " + base::fs::utf8FromPath(file));
    if (!ini.GetSection(profile.c_str())) return std::nullopt;

    Profile result;
    result.name = profile;
    std::string where = "profile [" + profile + "] of " + base::fs::utf8FromPath(file);
    if (auto credentials = value(ini, profile, CREDENTIALS_FILE_KEY)) {
        std::filesystem::path path(base::fs::pathFromUtf8(*credentials));
        if (credentials->rfind("~/", 0) == 0) {
            path = MainHelper::findOstrelHomeFolder(environment).parent_path() /
                   base::fs::pathFromUtf8(credentials->substr(2));
        } else if (path.is_relative()) {
            path = file.parent_path() / path;
        }
        result.credentialsFile = path;
    }
    auto host = value(ini, profile, "proxy.host");
    auto port = value(ini, profile, "proxy.port");
    auto username = value(ini, profile, "proxy.username");
    auto password = value(ini, profile, "proxy.password");
    if (host || port || username || password) {
        if (!host) throw ConfigFileException("proxy.host is missing in " + where);
        Proxy proxy;
        proxy.host = *host;
        if (port) {
            std::int32_t number = 0;
            auto [end, err] = std::from_chars(port->data(), port->data() + port->size(), number);
            if (err != std::errc() || end != port->data() + port->size() || number < 1 || number > 65535) {
                throw ConfigFileException("proxy.port \"" + *port + "\" is not a port number in " + where);
            }
            proxy.port = number;
        }
        proxy.username = username;
        proxy.password = password;
        result.proxy = proxy;
    }
    return result;
}

}  // namespace ostrel::platform::cli::config
