#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace base::config {
class Config;
}

namespace ostrel::platform::data::local::dataservice::server {

// A text that cannot be a path (it holds a NUL character).
class InvalidPathException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A credentials properties file, read by the remote access.
struct CredentialsFile {
    std::filesystem::path path;
    bool operator==(const CredentialsFile&) const = default;
};

// The account credentials given inline.
struct OstrelAccountCredentials {
    std::string ostrelTokenEndpointUrl;
    std::string ostrelClientId;
    std::string ostrelAccessKeyId;
    std::string ostrelAccessKeySecret;
    std::optional<std::string> ostrelTokenScope;
    bool operator==(const OstrelAccountCredentials&) const = default;
};

using Credentials = std::variant<CredentialsFile, OstrelAccountCredentials>;

struct ProxyCredentials {
    std::string username;
    std::string password;
    bool operator==(const ProxyCredentials&) const = default;
};

struct ProxyConfig {
    std::string host;
    std::int32_t port = 0;
    std::optional<ProxyCredentials> credentials;
    bool operator==(const ProxyConfig&) const = default;
};

// The settings of the local data service, read from the section "ostrel.platform.data-local".
struct LocalDataServiceConfig {
    static constexpr const char* Section = "ostrel.platform.data-local";
    static constexpr const char* LoopbackHost = "127.0.0.1";
    static constexpr std::chrono::milliseconds DefaultJobRetention{std::chrono::hours(1)};
    static constexpr std::uint64_t DefaultMaxVolatileUploadBytes = std::uint64_t{1} << 30;
    static constexpr std::chrono::milliseconds DefaultUploadExpiry{std::chrono::hours(24)};
    static constexpr std::chrono::milliseconds DefaultUnnamedBlobRetention{std::chrono::hours(24)};
    static constexpr std::chrono::milliseconds DefaultStreamSessionTimeout{std::chrono::minutes(5)};
    static constexpr std::chrono::milliseconds DefaultStreamGroupRetention{std::chrono::hours(1)};
    static constexpr std::uint64_t DefaultStreamMaxBufferedMessages = 1024;

    std::filesystem::path localDirectory;
    std::vector<std::string> catalogResourceFolders;
    std::optional<std::int32_t> port;
    bool forwardRemoteRequests = false;
    bool memoryMode = false;
    Credentials credentials;
    std::optional<ProxyConfig> proxy;
    std::string host = LoopbackHost;
    std::optional<std::filesystem::path> inspectorJarFolder;
    bool listRemoteCatalogs = true;
    // Whether the local directory's changes come from the system's notices (a service that runs long) or from its
    // change time read on each request (a service inside one command, which ends without waiting for the release of
    // a notice watch). Not a configuration key.
    bool followFolderNotices = true;
    // Whether each catalog opened at the start looks now and then for the retired rows that another process left (a
    // service that runs long), rather than only at its start. Not a configuration key.
    bool collectOthersLeft = true;
    // Explicit consent to listen on a host other than loopback while remote requests are forwarded.
    bool allowExternalConnections = false;
    // How long the outcome of a finished background job stays readable.
    std::chrono::milliseconds jobRetention = DefaultJobRetention;
    // The most bytes that one uploaded blob may hold (the parts of a multipart upload together); the bytes of stored
    // and volatile blobs alike go to the catalog file in pieces as they arrive. Unset: no limit for stored blobs, and
    // DefaultMaxVolatileUploadBytes for volatile blobs. Objects by key are outside it: each body of an object or part
    // holds at most ByKeyApiServlet::MAX_BODY_BYTES.
    std::optional<std::uint64_t> maxUploadBytes;
    // A multipart upload that no request has used for this long is cancelled and forgotten.
    std::chrono::milliseconds uploadExpiry = DefaultUploadExpiry;
    // A stored blob of a versioned layer that no committed partition and no open publication has named for this long
    // is deleted at the service's start.
    std::chrono::milliseconds unnamedBlobRetention = DefaultUnnamedBlobRetention;
    // A stream consumer that has not consumed or committed for this long leaves its group.
    std::chrono::milliseconds streamSessionTimeout = DefaultStreamSessionTimeout;
    // A consumer group that has had no consumer for this long is forgotten, with its committed offsets.
    std::chrono::milliseconds streamGroupRetention = DefaultStreamGroupRetention;
    // The most fetched messages that one topic partition of a consumer group buffers before it is skipped by fetches.
    std::uint64_t streamMaxBufferedMessages = DefaultStreamMaxBufferedMessages;
    // The platform environments as the command line knows them: token endpoint URL -> API lookup URL of the
    // environment; empty: the built-in environments.
    std::map<std::string, std::string> environments;

    bool operator==(const LocalDataServiceConfig&) const = default;

    // Where the defaults of the home-derived fields come from; `system()` uses the static values below.
    struct Defaults {
        std::function<std::filesystem::path()> localDirectory;
        std::function<Credentials()> credentials;

        static Defaults system();
        // Defaults under another home folder (creates ".ostrel/local" there when the directory is needed).
        static Defaults under(const std::filesystem::path& home);
    };

    // Loads the program's configuration and reads the section.
    static LocalDataServiceConfig defaultConfig(const Defaults& defaults = Defaults::system());
    // Reads the section from a loaded, resolved configuration.
    static LocalDataServiceConfig fromConfig(const base::config::Config& config,
                                             const Defaults& defaults = Defaults::system());

    static std::filesystem::path home();
    static std::filesystem::path defaultLocalDirectory();
    static Credentials defaultCredentials();

    // Field name to configuration key: "forwardRemoteRequests" is "forward-remote-requests".
    static std::string hyphenCase(std::string_view fieldName);
    // A text parsed as a path; InvalidPathException when it cannot be one.
    static std::filesystem::path parsePath(std::string_view text);

    // A readable form with the access key secret and the proxy password masked.
    std::string toString() const;

    // Whether the host is a loopback name or address ("127.0.0.1", "localhost", ...).
    static bool isLoopbackHost(std::string_view host);

    class Builder;
};

std::ostream& operator<<(std::ostream& out, const LocalDataServiceConfig& config);

// Replaces single fields of a record that starts as `defaultConfig()`; serves one thread.
class LocalDataServiceConfig::Builder {
public:
    Builder();
    explicit Builder(LocalDataServiceConfig start) : current_(std::move(start)) {}

    Builder& withLocalDirectory(const std::filesystem::path& path);
    Builder& withLocalDirectory(std::string_view text);
    Builder& withLocalDirectory(const char* text) { return withLocalDirectory(std::string_view(text)); }
    Builder& withPort(std::int32_t port);
    Builder& withForwardRemoteRequests(bool value);
    Builder& withListRemoteCatalogs(bool value);
    Builder& withCredentials(Credentials credentials);
    Builder& withProxy(ProxyConfig proxy);
    Builder& withInspectorJarFolder(std::optional<std::filesystem::path> folder);
    LocalDataServiceConfig build() const { return current_; }

private:
    LocalDataServiceConfig current_;
};

// Registers the reference text of the section (done by defaultConfig before it loads).
void registerLocalDataServiceReference();

// Field-wise hashes of the records.
std::size_t hashValue(const CredentialsFile& value);
std::size_t hashValue(const OstrelAccountCredentials& value);
std::size_t hashValue(const ProxyCredentials& value);
std::size_t hashValue(const ProxyConfig& value);
std::size_t hashValue(const LocalDataServiceConfig& value);

}  // namespace ostrel::platform::data::local::dataservice::server

#define QEV_LOCAL_CONFIG_HASH(Type)                                                                                    \
    template <>                                                                                                        \
    struct std::hash<ostrel::platform::data::local::dataservice::server::Type> {                                       \
        std::size_t operator()(const ostrel::platform::data::local::dataservice::server::Type& value) const noexcept { \
            return ostrel::platform::data::local::dataservice::server::hashValue(value);                               \
        }                                                                                                              \
    };
QEV_LOCAL_CONFIG_HASH(CredentialsFile)
QEV_LOCAL_CONFIG_HASH(OstrelAccountCredentials)
QEV_LOCAL_CONFIG_HASH(ProxyCredentials)
QEV_LOCAL_CONFIG_HASH(ProxyConfig)
QEV_LOCAL_CONFIG_HASH(LocalDataServiceConfig)
#undef QEV_LOCAL_CONFIG_HASH
