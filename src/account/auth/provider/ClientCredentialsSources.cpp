#include "account/auth/provider/ClientCredentialsSources.h"

#include <mutex>
#include <sstream>

#include "account/util/SystemProperties.h"
#include "base/config/Properties.h"
#include "base/config/SettingsFile.h"
#include "base/fs/UserFiles.h"
#include "base/fs/Utf8Path.h"
#include "base/text/Text.h"

namespace ostrel::account {

namespace {
std::optional<std::string> lookup(const PropertyTable& table, const char* key) {
    auto it = table.find(key);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

// Credentials files are read before any setting is known: their size limit is the settings files' constant.
std::string readFile(const std::filesystem::path& file) {
    base::config::SettingsFileText read = base::config::readSettingsFile(file);
    if (!read.problem.empty()) throw IOException(base::fs::utf8FromPath(file) + " (" + read.problem + ")");
    return std::move(read.text);
}

[[noreturn]] void throwFromFile(const std::exception& e) {
    std::throw_with_nested(RequestProviderException("trouble FromFile " + textOf(e)));
}
}  // namespace

namespace {
std::mutex& defaultUrlMutex() {
    static std::mutex m;
    return m;
}
std::string& defaultUrl() {
    static std::string url = "https://account.api.ostrel.example/oauth2/token";
    return url;
}
}  // namespace

std::string defaultTokenEndpointUrl() {
    std::lock_guard lock(defaultUrlMutex());
    return defaultUrl();
}

void setDefaultTokenEndpointUrl(std::string url) {
    std::lock_guard lock(defaultUrlMutex());
    defaultUrl() = std::move(url);
}

std::optional<std::filesystem::path> DefaultOstrelConfigFiles::getDefaultOstrelConfigFile(const std::string& fileName) {
    auto home = base::fs::homeFolder();
    if (!home) return std::nullopt;
    return *home / ".ostrel" / base::fs::pathFromUtf8(fileName);
}

PropertyTable getPropertiesFromFile(const std::filesystem::path& file) {
    std::string text = readFile(file);
    auto properties = base::config::Properties::parse(text, base::fs::utf8FromPath(file));
    PropertyTable table;
    for (const auto& key : properties.keys()) table[key] = *properties.get(key);
    return table;
}

AbstractClientAuthorizationRequestProvider::AbstractClientAuthorizationRequestProvider(
    std::shared_ptr<base::runtime::Clock> clock)
    : clock_(std::move(clock)) {
    if (!clock_) throw NullValueException("clock is required");
}

std::unique_ptr<AccessTokenRequest> ClientCredentialsGrantRequestProvider::getNewAccessTokenRequest() const {
    auto request = std::make_unique<ClientCredentialsGrantRequest>();
    request->setScope(getScope());
    return request;
}

std::shared_ptr<const HttpRequestAuthorizer> DelegatingSource::getClientAuthorizer() const {
    return getDelegate()->getClientAuthorizer();
}
std::optional<std::string> DelegatingSource::getScope() const {
    return getDelegate()->getScope();
}
std::optional<std::string> DelegatingSource::getTokenEndpointUrl() const {
    return getDelegate()->getTokenEndpointUrl();
}

// ---- FromProperties / FromSystemProperties -------------------------------------------------------------------------

FromProperties::FromProperties(std::shared_ptr<base::runtime::Clock> clock, PropertyTable properties)
    : DelegatingSource(std::move(clock)), properties_(std::move(properties)) {}

FromProperties::FromProperties(std::shared_ptr<base::runtime::Clock> clock,
                               const std::optional<std::string>& tokenEndpointUrl,
                               const std::optional<std::string>& accessKeyId,
                               const std::optional<std::string>& accessKeySecret,
                               const std::optional<std::string>& scope)
    : FromProperties(std::move(clock), getProperties(tokenEndpointUrl, accessKeyId, accessKeySecret, scope)) {}

PropertyTable FromProperties::getProperties(const std::optional<std::string>& tokenEndpointUrl,
                                            const std::optional<std::string>& accessKeyId,
                                            const std::optional<std::string>& accessKeySecret,
                                            const std::optional<std::string>& scope) {
    if (!tokenEndpointUrl || !accessKeyId || !accessKeySecret) throw NullValueException("");
    PropertyTable table{{CredentialKeys::TOKEN_ENDPOINT_URL, *tokenEndpointUrl},
                        {CredentialKeys::ACCESS_KEY_ID, *accessKeyId},
                        {CredentialKeys::ACCESS_KEY_SECRET, *accessKeySecret}};
    if (scope) table[CredentialKeys::TOKEN_SCOPE] = *scope;
    return table;
}

std::shared_ptr<OAuth1ClientCredentialsProvider> FromProperties::getDelegate() const {
    return FromSystemProperties::getClientCredentialsProviderWithDefaultTokenEndpointUrl(getClock(), properties_);
}

FromSystemProperties::FromSystemProperties(std::shared_ptr<base::runtime::Clock> clock)
    : DelegatingSource(std::move(clock)) {}

std::shared_ptr<OAuth1ClientCredentialsProvider> FromSystemProperties::getDelegate() const {
    return getClientCredentialsProviderWithDefaultTokenEndpointUrl(getClock(), SystemProperties::snapshot());
}

std::shared_ptr<OAuth1ClientCredentialsProvider>
FromSystemProperties::getClientCredentialsProviderWithDefaultTokenEndpointUrl(
    std::shared_ptr<base::runtime::Clock> clock, const PropertyTable& properties) {
    auto url = lookup(properties, CredentialKeys::TOKEN_ENDPOINT_URL);
    if (!url) url = defaultTokenEndpointUrl();
    return std::make_shared<OAuth1ClientCredentialsProvider>(
        std::move(clock), url, lookup(properties, CredentialKeys::ACCESS_KEY_ID),
        lookup(properties, CredentialKeys::ACCESS_KEY_SECRET), lookup(properties, CredentialKeys::TOKEN_SCOPE));
}

// ---- properties file -----------------------------------------------------------------------------------------------

FromDefaultOstrelCredentialsPropertiesFile::FromDefaultOstrelCredentialsPropertiesFile(
    std::shared_ptr<base::runtime::Clock> clock)
    : FromDefaultOstrelCredentialsPropertiesFile(std::move(clock), getDefaultOstrelCredentialsFile()) {}

FromDefaultOstrelCredentialsPropertiesFile::FromDefaultOstrelCredentialsPropertiesFile(
    std::shared_ptr<base::runtime::Clock> clock, std::optional<std::filesystem::path> file)
    : DelegatingSource(std::move(clock)), file_(std::move(file)) {}

std::optional<std::filesystem::path> FromDefaultOstrelCredentialsPropertiesFile::getDefaultOstrelCredentialsFile() {
    return DefaultOstrelConfigFiles::getDefaultOstrelConfigFile("credentials.properties");
}

std::shared_ptr<OAuth1ClientCredentialsProvider>
FromDefaultOstrelCredentialsPropertiesFile::getClientCredentialsProvider() const {
    if (!file_) throw NullValueException("");
    PropertyTable table;
    try {
        table = getPropertiesFromFile(*file_);
    } catch (const IOException& e) {
        throwFromFile(e);
    } catch (const base::config::PropertiesException& e) {
        throwFromFile(e);
    }
    return FromSystemProperties::getClientCredentialsProviderWithDefaultTokenEndpointUrl(getClock(), table);
}

// ---- ini -----------------------------------------------------------------------------------------------------------

FromOstrelCredentialsIniStream::FromOstrelCredentialsIniStream(std::shared_ptr<base::runtime::Clock> clock,
                                                               std::istream* inputStream,
                                                               const std::optional<std::string>& sectionName)
    : DelegatingSource(std::move(clock)) {
    if (!inputStream) throw NullValueException("inputStream is required");
    delegate_ = getClientCredentialsProvider(getClock(), *inputStream, sectionName);
}

std::shared_ptr<OAuth1ClientCredentialsProvider> FromOstrelCredentialsIniStream::getClientCredentialsProvider(
    std::shared_ptr<base::runtime::Clock> clock, std::istream& inputStream,
    const std::optional<std::string>& sectionName) {
    PropertyTable table;
    try {
        table = getPropertiesFromIni(inputStream, sectionName);
    } catch (const IOException& e) {
        throwFromFile(e);
    }
    return FromSystemProperties::getClientCredentialsProviderWithDefaultTokenEndpointUrl(std::move(clock), table);
}

PropertyTable FromOstrelCredentialsIniStream::getPropertiesFromIni(std::istream& inputStream,
                                                                   const std::optional<std::string>& sectionName) {
    std::map<std::string, std::map<std::string, std::string>> sections;
    std::string line;
    std::string current;
    bool inSection = false;
    while (std::getline(inputStream, line)) {
        const std::string t(base::text::trim(line));
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        if (t.front() == '[' && t.back() == ']') {
            current = base::text::trim(std::string_view(t).substr(1, t.size() - 2));
            sections[current];
            inSection = true;
            continue;
        }
        auto eq = t.find('=');
        if (eq == std::string::npos || !inSection) continue;
        sections[current][std::string(base::text::trim(std::string_view(t).substr(0, eq)))] =
            base::text::trim(std::string_view(t).substr(eq + 1));
    }
    if (inputStream.bad()) throw IOException("read failure");
    if (!sectionName) throw NullValueException("");
    auto section = sections.find(*sectionName);
    if (section == sections.end()) throw NullValueException("");
    const auto& entries = section->second;
    PropertyTable table;
    for (const char* key :
         {CredentialKeys::TOKEN_ENDPOINT_URL, CredentialKeys::ACCESS_KEY_ID, CredentialKeys::ACCESS_KEY_SECRET}) {
        auto it = entries.find(key);
        if (it == entries.end()) throw NullValueException("");
        table[key] = it->second;
    }
    if (auto it = entries.find(CredentialKeys::TOKEN_SCOPE); it != entries.end()) {
        table[CredentialKeys::TOKEN_SCOPE] = it->second;
    }
    return table;
}

FromOstrelCredentialsIniFile::FromOstrelCredentialsIniFile(std::shared_ptr<base::runtime::Clock> clock)
    : FromOstrelCredentialsIniFile(std::move(clock), getDefaultOstrelCredentialsIniFile(), std::string("default")) {}

FromOstrelCredentialsIniFile::FromOstrelCredentialsIniFile(std::shared_ptr<base::runtime::Clock> clock,
                                                           std::optional<std::filesystem::path> file,
                                                           std::optional<std::string> sectionName)
    : DelegatingSource(std::move(clock)), sectionName_(std::move(sectionName)) {
    if (!file) throw NullValueException("file is required");
    file_ = *file;
}

std::optional<std::filesystem::path> FromOstrelCredentialsIniFile::getDefaultOstrelCredentialsIniFile() {
    return DefaultOstrelConfigFiles::getDefaultOstrelConfigFile("credentials.ini");
}

std::shared_ptr<OAuth1ClientCredentialsProvider> FromOstrelCredentialsIniFile::getDelegate() const {
    std::istringstream text;
    try {
        text.str(readFile(file_));
    } catch (const IOException& e) {
        throwFromFile(e);
    }
    FromOstrelCredentialsIniStream source(getClock(), &text, sectionName_);
    return source.getDelegate();
}

}  // namespace ostrel::account
