#include "platform/cli/credentials/CredentialsProvider.h"

#include <cstdlib>

#include "base/config/Properties.h"
#include "platform/cli/MainHelper.h"
#include "platform/cli/config/ProfileFile.h"
#include "platform/cli/credentials/TokenEndpoints.h"
#include "platform/cli/exception/ConfigFileException.h"

namespace ostrel::platform::cli::credentials {

namespace {

std::string trim(const std::string& text) {
    auto begin = text.find_first_not_of(" \t\r\n\f");
    if (begin == std::string::npos) return "";
    auto end = text.find_last_not_of(" \t\r\n\f");
    return text.substr(begin, end - begin + 1);
}

std::optional<std::string> nonBlank(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    std::string text = trim(*value);
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

Credentials CredentialsProvider::fromFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        throw ConfigFileException("Credentials file " + file.string() + " not found");
    }
    ::base::config::Properties properties;
    try {
        properties = ::base::config::Properties::load(file);
    } catch (const ::base::config::PropertiesException& e) {
        throw ConfigFileException("Cannot read credentials file " + file.string() + ": " + e.what());
    }
    auto required = [&](const char* key) {
        auto value = nonBlank(properties.get(key));
        if (!value)
            throw ConfigFileException(std::string(key) + " property is missing in credentials file " + file.string());
        return *value;
    };
    Credentials::CredentialsBuilder builder;
    std::string endpoint = required(Credentials::TOKEN_ENDPOINT_URL);
    auto found = TokenEndpoints::find(endpoint);
    if (!found) throw ConfigFileException("Unknown token endpoint " + endpoint);
    const TokenEndpoint& endpointOf = *found;
    builder.endpointUrl(endpoint)
        .accessKey(required(Credentials::ACCESS_KEY_ID))
        .secretKey(required(Credentials::ACCESS_KEY_SECRET))
        .clientId(nonBlank(properties.get(Credentials::CLIENT_ID)).value_or(""))
        .userId(nonBlank(properties.get(Credentials::USER_ID)))
        .scope(nonBlank(properties.get(Credentials::TOKEN_SCOPE)))
        .environment(endpointOf.environment)
        .apiLookupUrl(endpointOf.apiLookupUrl);
    return builder.build();
}

Credentials CredentialsProvider::load(const std::optional<std::string>& credentialsFile,
                                      const std::optional<std::string>& profile) {
    if (auto file = nonBlank(credentialsFile)) return fromFile(*file);
    if (const char* fromEnvironment = std::getenv(CREDENTIALS_VARIABLE)) {
        if (auto file = nonBlank(std::string(fromEnvironment))) return fromFile(*file);
    }
    const std::filesystem::path iniFile = config::ProfileFile::defaultPath();
    const std::string profileName = config::ProfileFile::selectProfile(profile);
    auto found = config::ProfileFile::read(iniFile, profileName);
    if (found && found->credentialsFile) return fromFile(*found->credentialsFile);
    if (!found && profileName != config::ProfileFile::DEFAULT_PROFILE) {
        throw ConfigFileException("Profile " + profileName + " not found in " + iniFile.string());
    }
    const std::filesystem::path defaultFile = MainHelper::findOstrelHomeFolder() / DEFAULT_FILE_NAME;
    std::error_code ec;
    if (std::filesystem::exists(defaultFile, ec)) return fromFile(defaultFile);
    throw ConfigFileException("No credentials found: give a credentials file with --credentials or " +
                              std::string(CREDENTIALS_VARIABLE) + ", name one with " +
                              config::ProfileFile::CREDENTIALS_FILE_KEY + " in profile [" + profileName + "] of " +
                              iniFile.string() + ", or create " + defaultFile.string());
}

}  // namespace ostrel::platform::cli::credentials
