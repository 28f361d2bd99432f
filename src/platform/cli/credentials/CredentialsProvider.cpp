#include "platform/cli/credentials/CredentialsProvider.h"

#include "base/config/ConfigLoader.h"
#include "base/config/Properties.h"
#include "base/config/ReferenceConfig.h"
#include "base/fs/Utf8Path.h"
#include "base/text/Text.h"
#include "platform/cli/EnvironmentVariables.h"
#include "platform/cli/MainHelper.h"
#include "platform/cli/config/ProfileFile.h"
#include "platform/cli/credentials/TokenEndpoints.h"
#include "platform/cli/exception/ConfigFileException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli::credentials {

namespace {

const char* const kReference = R"(
qev.credentials {
    # A credentials file larger than this is refused before it is read.
    max-file-size = 4 MiB
}
)";

std::uint64_t maxFileSize() {
    static const bool registered = ::base::config::ReferenceConfig::add("qev-credentials.conf", kReference);
    (void)registered;
    try {
        return ::base::config::ConfigLoader::load().getBytes(CredentialsProvider::MAX_FILE_SIZE_SETTING);
    } catch (const ::base::config::ConfigException& e) {
        throw ConfigFileException(e.what());
    }
}

}  // namespace

Credentials CredentialsProvider::fromFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        throw ConfigFileException("Credentials file " + EchoedInput::of(base::fs::utf8FromPath(file)) + " not found");
    }
    ::base::config::Properties properties;
    try {
        properties = ::base::config::Properties::load(file, maxFileSize());
    } catch (const ::base::config::PropertiesException& e) {
        throw ConfigFileException("Cannot read credentials file " + EchoedInput::of(base::fs::utf8FromPath(file)) +
                                  ": " + EchoedInput::of(e.what()));
    }
    auto required = [&](const char* key) {
        auto value = ::base::text::nonBlank(properties.get(key));
        if (!value)
            throw ConfigFileException(std::string(key) + " property is missing in credentials file " +
                                      EchoedInput::of(base::fs::utf8FromPath(file)));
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
        .clientId(::base::text::nonBlank(properties.get(Credentials::CLIENT_ID)).value_or(""))
        .userId(::base::text::nonBlank(properties.get(Credentials::USER_ID)))
        .scope(::base::text::nonBlank(properties.get(Credentials::TOKEN_SCOPE)))
        .environment(endpointOf.environment)
        .apiLookupUrl(endpointOf.apiLookupUrl);
    return builder.build();
}

Credentials CredentialsProvider::load(const std::optional<std::string>& credentialsFile,
                                      const std::optional<std::string>& profile,
                                      const EnvironmentVariables& environment) {
    if (auto file = ::base::text::nonBlank(credentialsFile)) return fromFile(base::fs::pathFromUtf8(*file));
    if (auto file = environment.nonBlank(CREDENTIALS_VARIABLE)) return fromFile(base::fs::pathFromUtf8(*file));
    const std::filesystem::path iniFile = config::ProfileFile::defaultPath(environment);
    const std::string profileName = config::ProfileFile::selectProfile(profile, environment);
    auto found = config::ProfileFile::read(iniFile, profileName, environment);
    if (found && found->credentialsFile) return fromFile(*found->credentialsFile);
    if (!found && profileName != config::ProfileFile::DEFAULT_PROFILE) {
        throw ConfigFileException("Profile " + EchoedInput::of(profileName) + " not found in " +
                                  base::fs::utf8FromPath(iniFile));
    }
    const std::filesystem::path defaultFile = MainHelper::findOstrelHomeFolder(environment) / DEFAULT_FILE_NAME;
    std::error_code ec;
    if (std::filesystem::exists(defaultFile, ec)) return fromFile(defaultFile);
    throw ConfigFileException("No credentials found: give a credentials file with --credentials or " +
                              std::string(CREDENTIALS_VARIABLE) + ", name one with " +
                              config::ProfileFile::CREDENTIALS_FILE_KEY + " in profile [" +
                              EchoedInput::of(profileName) + "] of " + base::fs::utf8FromPath(iniFile) +
                              ", or create " + base::fs::utf8FromPath(defaultFile));
}

}  // namespace ostrel::platform::cli::credentials
