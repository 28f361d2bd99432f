#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "base/config/Config.h"
#include "base/fs/UserFiles.h"
#include "base/log/Log.h"
#include "platform/data/client/auth/RequestSignerSettings.h"

namespace ostrel::platform::data::client {

struct OstrelAccountCredentials {
    std::string ostrelClientId;
    std::string ostrelAccessKeyId;
    std::string ostrelAccessKeySecret;
    std::optional<std::string> ostrelTokenEndpointUrl;
    std::optional<std::string> ostrelTokenScope;

    static OstrelAccountCredentials fromSettings(const OstrelAccountRequestSignerSettings& s) {
        return {s.ostrelClientId, s.ostrelAccessKeyId, s.ostrelAccessKeySecret, s.ostrelTokenEndpointUrl,
                s.ostrelTokenScope};
    }
    bool operator==(const OstrelAccountCredentials&) const = default;
    std::string toString() const;
};

struct FixedOstrelTokenCredentials {
    std::string ostrelToken;
    std::optional<std::int64_t> expiration;
    bool operator==(const FixedOstrelTokenCredentials&) const = default;
    std::string toString() const;
};

struct RunAsIdOstrelTokenCredentials {
    std::string ostrelTokenPath;
    bool operator==(const RunAsIdOstrelTokenCredentials&) const = default;
    std::string toString() const { return "RunAsIdOstrelTokenCredentials(" + ostrelTokenPath + ")"; }
};

using Credentials = std::variant<OstrelAccountCredentials, FixedOstrelTokenCredentials, RunAsIdOstrelTokenCredentials>;

std::string toString(const Credentials& c);

// Finds the credentials of the data client, in this order: the run-as token file, a credentials file named in
// the configuration, account credentials or a fixed token in the configuration, the program's configuration,
// the user's default credentials file. Keys are relative to the request-signer section.
namespace CredentialsDiscovery {
inline constexpr const char* userHomeSysProp = "user.home";
inline constexpr const char* dotOstrelDir = ".ostrel";
inline constexpr const char* credentialsFileName = "credentials.properties";
inline constexpr const char* fileAccessTokenEndpointPath = "/dev/shm/identity/access-token";
inline constexpr const char* forceRunAsIdSetting = "credentials.force-run-as-id";
inline constexpr const char* ostrelTokenScopeKey = "credentials.ostrel-account.ostrel-token-scope";
// The run-as token file is read only when enabled: by naming its path ("ostrel.token.file-path") or by this
// setting (then at the default path).
inline constexpr const char* runAsIdFileEnabledKey = "ostrel.token.file-enabled";

std::optional<Credentials> fromConfig(const base::config::Config& requestSignerSection,
                                      const std::optional<std::string>& resourceName, const base::log::Logger& log);
void validate(const base::config::Config& requestSignerSection);
std::optional<RunAsIdOstrelTokenCredentials> parseRunAsIdFile(const base::config::Config& section,
                                                              const base::log::Logger& log);
std::optional<OstrelAccountCredentials> parseCustomPropertyFile(const base::config::Config& section,
                                                                const base::log::Logger& log);
std::optional<OstrelAccountCredentials> parseDefaultPropertyFile(const base::log::Logger& log);
std::optional<OstrelAccountCredentials> parseOstrelAccountCredentials(const base::config::Config& section,
                                                                      const base::log::Logger& log);
std::optional<FixedOstrelTokenCredentials> parseOstrelTokenCredentials(const base::config::Config& section,
                                                                       const base::log::Logger& log);
OstrelAccountCredentials parsePropertyFile(const std::filesystem::path& file);
OstrelAccountCredentials overrideOstrelTokenScope(const OstrelAccountCredentials& credentials,
                                                  const base::config::Config& section, const base::log::Logger& log);

// Why a run-as token file may not be trusted, or none when it may (base::fs::checkSafelyOwned): it must be a
// readable regular file and no symbolic link, and the file and its folder must belong to the current user or to
// root and be writable by nobody else.
std::optional<base::fs::FileRefusal> untrustedFileReason(const std::filesystem::path& file);
// The user's home folder (the working folder when there is none).
std::filesystem::path userHome();
}  // namespace CredentialsDiscovery

}  // namespace ostrel::platform::data::client
