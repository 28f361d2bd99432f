/*
 * Turns the configuration section into a LocalDataServiceConfig. defaultConfig registers the
 * reference text, loads the configuration and passes it to fromConfig, which reads the keys that
 * are present, checks ranges and asks the Defaults callbacks for the home-derived fields that the
 * section leaves out. Builder starts from such a record and replaces single fields without
 * repeating the range checks. Printing and hashing list the fields by hand, while equality is
 * generated, so a new field is compared at once but printed or hashed only when added here.
 */
#include "platform/data/local/dataservice/server/LocalDataServiceConfig.h"

#include <cctype>
#include <mutex>
#include <sstream>
#include <utility>

#include "base/config/Config.h"
#include "base/config/ConfigLoader.h"
#include "base/config/ReferenceConfig.h"
#include "base/fs/UserFiles.h"
#include "base/fs/Utf8Path.h"
#include "base/log/Log.h"
#include "platform/data/local/common/server/HostPolicy.h"

namespace ostrel::platform::data::local::dataservice::server {

namespace {

// The one live setting is the empty folder list; the other keys are commented out and serve as
// documentation. Their defaults come from the field initializers of the record and from Defaults,
// so changing a commented value here changes no behaviour, and a changed constant, such as the
// 1024 buffered messages, must be repeated here by hand.
const char* const ReferenceText = R"(
ostrel.platform.data-local {
  # Folder of the local catalogs, one database file per catalog (default: .ostrel/local under the home folder).
  # local-directory = "/path/to/catalogs"

  # Resource folders of the program that hold local catalogs; they are mounted beside the local directory and win
  # over it; when several hold the same catalog id, the first one wins.
  catalog-resource-folders = []

  # TCP port of the server; when it is taken the following ports are tried. None: a free port is picked.
  # port = 8080

  # Dispatch requests about resources not held locally to the platform's APIs.
  # forward-remote-requests = false

  # Keep the local catalogs in memory only; they vanish when the process ends.
  # memory-mode = false

  # Credentials that sign the requests sent to the platform (only with forwarding); either a file or inline values.
  # credentials { file-path = "/path/to/credentials.properties" }
  # credentials {
  #   ostrel-account {
  #     ostrel-token-endpoint-url = "https://account.example/oauth2/token"
  #     ostrel-client-id = "client"
  #     ostrel-access-key-id = "key id"
  #     ostrel-access-key-secret = "key secret"
  #     ostrel-token-scope = "project"
  #   }
  # }

  # HTTP proxy for the requests sent to the platform (only with forwarding).
  # proxy { host = "proxy.example", port = 3128, credentials { username = "user", password = "secret" } }

  # Network interface the server binds to; "0.0.0.0" means all interfaces.
  # host = "127.0.0.1"

  # Folder searched for the inspector web application package.
  # inspector-jar-folder = "/path/to/folder"

  # The catalog list also returns the accessible remote catalogs (only with forwarding).
  # list-remote-catalogs = true

  # With forwarding on, a host other than loopback is refused unless this is true: the service's token endpoint
  # would be reachable from other machines.
  # allow-external-connections = false

  # How long the outcome of a finished background job stays readable.
  # job-retention = 1 hour

  # The most bytes that one uploaded blob may hold, the parts of a multipart upload together; a body is written to
  # the catalog file in pieces as it arrives. Not set: no limit for a stored blob, 1 GiB for a volatile blob.
  # Objects by key are outside it: the body of an object or of one of its parts holds at most 64 MiB each.
  # max-upload-bytes = 1 GiB

  # A multipart upload that no request has used for this long is cancelled and forgotten.
  # upload-expiry = 24 hours

  # A stored blob of a versioned layer that no committed partition and no open publication has named for this
  # long is deleted when the service starts.
  # unnamed-blob-retention = 24 hours

  # A stream consumer that has not consumed or committed for this long leaves its group.
  # stream-session-timeout = 5 minutes

  # A stream consumer group that has had no consumer for this long is forgotten, with its committed offsets.
  # stream-group-retention = 1 hour

  # The most fetched messages that one topic partition of a stream consumer group buffers.
  # stream-max-buffered-messages = 1024
}
)";

// A function-local static exists before its first lock, even when the caller runs during the
// initialization of another static. It guards the remembered folder in defaultLocalDirectory.
std::recursive_mutex& staticsMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

std::filesystem::path createdLocalDirectory(const std::filesystem::path& home) {
    const auto folder = home / ".ostrel" / "local";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // A folder that exists already is no error for create_directories, so repeated calls succeed.
    // The second test makes sure that the path really is a directory.
    if (error || !std::filesystem::is_directory(folder)) {
        // The fallback code covers the case where creation reported nothing but the path is not a
        // directory; the exception then still carries a code that is not zero.
        throw std::filesystem::filesystem_error("Cannot create the folder " + base::fs::utf8FromPath(folder), folder,
                                                error ? error : std::make_error_code(std::errc::not_a_directory));
    }
    return folder;
}

// Only names the file; whether it exists is not looked at here.
Credentials credentialsUnder(const std::filesystem::path& home) {
    return CredentialsFile{home / ".ostrel" / "credentials.properties"};
}

// key("jobRetention") gives "ostrel.platform.data-local.job-retention". The field names in
// fromConfig must therefore be spelled so that hyphenCase yields the documented key.
std::string key(std::string_view field) {
    return std::string(LocalDataServiceConfig::Section) + "." + LocalDataServiceConfig::hyphenCase(field);
}

Credentials readCredentials(const base::config::Config& config, const std::string& at) {
    config.getConfig(at);  // the value must be an object
    // The file wins: when both forms are given, the inline account is not read.
    if (config.hasPath(at + ".file-path")) {
        return CredentialsFile{LocalDataServiceConfig::parsePath(config.getString(at + ".file-path"))};
    }
    if (config.hasPath(at + ".ostrel-account")) {
        const std::string account = at + ".ostrel-account";
        config.getConfig(account);
        OstrelAccountCredentials credentials;
        credentials.ostrelTokenEndpointUrl = config.getString(account + ".ostrel-token-endpoint-url");
        credentials.ostrelClientId = config.getString(account + ".ostrel-client-id");
        credentials.ostrelAccessKeyId = config.getString(account + ".ostrel-access-key-id");
        credentials.ostrelAccessKeySecret = config.getString(account + ".ostrel-access-key-secret");
        // The scope alone may be missing; the four values above are asked for without a presence
        // test.
        if (config.hasPath(account + ".ostrel-token-scope")) {
            credentials.ostrelTokenScope = config.getString(account + ".ostrel-token-scope");
        }
        return credentials;
    }
    // Reached by a credentials block with neither form, such as an empty one. It does not fall
    // back to the default file, which stands in only when the whole block is absent.
    throw std::invalid_argument("Neither file-path nor ostrel-account found in credentials configuration.");
}

ProxyConfig readProxy(const base::config::Config& config, const std::string& at) {
    config.getConfig(at);
    ProxyConfig proxy;
    proxy.host = config.getString(at + ".host");
    proxy.port = config.getInt(at + ".port");
    // The proxy works without credentials, but once the block is present both the user name and
    // the password are asked for.
    if (config.hasPath(at + ".credentials")) {
        config.getConfig(at + ".credentials");
        proxy.credentials = ProxyCredentials{config.getString(at + ".credentials.username"),
                                             config.getString(at + ".credentials.password")};
    }
    return proxy;
}

// An empty secret stays empty, so the printed form still tells an unset secret from a set one, and
// the fixed mask does not show the length.
std::string mask(std::string_view secret) {
    return secret.empty() ? std::string() : std::string(base::log::SECRET_MASK);
}

}  // namespace

void registerLocalDataServiceReference() {
    // The static initializer runs add once, however many threads or calls arrive; if add throws,
    // the next call tries again.
    static const bool registered =
        base::config::ReferenceConfig::add("ostrel-data-local-reference.conf", ReferenceText);
    (void)registered;
}

LocalDataServiceConfig::Defaults LocalDataServiceConfig::Defaults::system() {
    // The lambdas put off the home lookup until a value is needed: with both local-directory and
    // credentials configured, a process without a home folder can still load its settings.
    return Defaults{[] { return defaultLocalDirectory(); }, [] { return defaultCredentials(); }};
}

LocalDataServiceConfig::Defaults LocalDataServiceConfig::Defaults::under(const std::filesystem::path& home) {
    // The home path is captured by value, so the callbacks may outlive the argument. The folder is
    // created or checked on each call, without the memory that defaultLocalDirectory keeps.
    return Defaults{[home] { return createdLocalDirectory(home); }, [home] { return credentialsUnder(home); }};
}

// The home folder is read on each call: a process that changes HOME (a test) gets the folders under the new one.
std::filesystem::path LocalDataServiceConfig::home() {
    auto found = base::fs::homeFolder();
    if (!found) throw std::runtime_error("No home folder: HOME is not set and the user has no account entry");
    return std::move(*found);
}

// Made once for each home folder.
std::filesystem::path LocalDataServiceConfig::defaultLocalDirectory() {
    const auto folder = home();
    // Held through the test, the creation and the copy into the return value, since another thread
    // with a new home could replace the pair.
    std::lock_guard lock(staticsMutex());
    static std::optional<std::pair<std::filesystem::path, std::filesystem::path>> made;
    // Remembers the last home only: the sequence /a, /a, /b, /a creates or checks the folder three
    // times. The new folder is made before emplace replaces the pair, so a failure leaves the
    // earlier pair in place. A folder deleted while the home stays the same is not made again.
    if (!made || made->first != folder) made.emplace(folder, createdLocalDirectory(folder));
    return made->second;
}

Credentials LocalDataServiceConfig::defaultCredentials() {
    return credentialsUnder(home());
}

// Puts a hyphen where a word starts and lowers the letters. "inspectorJarFolder" gives
// "inspector-jar-folder", "parseURLPath" gives "parse-url-path" and "sha256Sum" gives
// "sha-256-sum". A text that is already lower case with hyphens and has no digits comes back
// unchanged.
std::string LocalDataServiceConfig::hyphenCase(std::string_view name) {
    std::string out;
    // The cast is needed because the character functions are undefined for negative values, which
    // a plain char can hold.
    const auto isUpper = [](char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; };
    const auto isLower = [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; };
    const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    const auto isLetter = [&](char c) { return isUpper(c) || isLower(c); };
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (i > 0) {
            const char before = name[i - 1];
            const bool afterLowerOrDigit = isUpper(c) && (isLower(before) || isDigit(before));
            const bool digitAfterLetter = isDigit(c) && isLetter(before);
            // Splits a run of capitals before its last one when a lower-case letter follows: in
            // "URLPath" the P starts a new word, while R and L do not.
            const bool capitalBeforeLower = isUpper(c) && i + 1 < name.size() && isLower(name[i + 1]);
            // One hyphen at most, even when two conditions hold, as for the R in "forwardRemote".
            if (afterLowerOrDigit || digitAfterLetter || capitalBeforeLower) out += '-';
        }
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

std::filesystem::path LocalDataServiceConfig::parsePath(std::string_view text) {
    // System calls take paths as NUL-terminated text, so the part after the NUL would be dropped
    // silently and another file would be meant.
    if (text.find('\0') != std::string_view::npos) throw InvalidPathException("Invalid path: it holds a NUL character");
    // make_preferred turns slashes into backslashes on Windows and changes nothing on POSIX
    // systems.
    return base::fs::pathFromUtf8(std::string(text)).make_preferred();
}

bool LocalDataServiceConfig::isLoopbackHost(std::string_view host) {
    return common::server::HostPolicy::isLoopback(host);
}

LocalDataServiceConfig LocalDataServiceConfig::defaultConfig(const Defaults& defaults) {
    // Must come before the load, so that the reference text is there to be merged.
    registerLocalDataServiceReference();
    return fromConfig(base::config::ConfigLoader::load(), defaults);
}

LocalDataServiceConfig LocalDataServiceConfig::fromConfig(const base::config::Config& config,
                                                          const Defaults& defaults) {
    // Starts with the defaults of the field initializers; an absent key leaves its field alone. An
    // exception below discards the whole record, so callers never see a half-read one.
    LocalDataServiceConfig record;
    const auto at = [](std::string_view field) { return key(field); };

    if (config.hasPath(at("localDirectory"))) {
        record.localDirectory = parsePath(config.getString(at("localDirectory")));
    } else {
        // Called only in this branch because the callback may create the folder on disk. A
        // configured directory is taken as it stands and is not created here.
        record.localDirectory = defaults.localDirectory();
    }
    // The reference text sets this key, but a configuration passed in directly may lack it; the
    // list then stays empty.
    if (config.hasPath(at("catalogResourceFolders"))) {
        record.catalogResourceFolders = config.getStringList(at("catalogResourceFolders"));
    }
    if (config.hasPath(at("port"))) record.port = config.getInt(at("port"));
    if (config.hasPath(at("forwardRemoteRequests"))) {
        record.forwardRemoteRequests = config.getBool(at("forwardRemoteRequests"));
    }
    if (config.hasPath(at("memoryMode"))) record.memoryMode = config.getBool(at("memoryMode"));
    record.credentials =
        config.hasPath(at("credentials")) ? readCredentials(config, at("credentials")) : defaults.credentials();
    if (config.hasPath(at("proxy"))) record.proxy = readProxy(config, at("proxy"));
    if (config.hasPath(at("host"))) record.host = config.getString(at("host"));
    if (config.hasPath(at("inspectorJarFolder"))) {
        record.inspectorJarFolder = parsePath(config.getString(at("inspectorJarFolder")));
    }
    if (config.hasPath(at("listRemoteCatalogs"))) {
        record.listRemoteCatalogs = config.getBool(at("listRemoteCatalogs"));
    }
    if (config.hasPath(at("allowExternalConnections"))) {
        record.allowExternalConnections = config.getBool(at("allowExternalConnections"));
    }
    if (config.hasPath(at("jobRetention"))) {
        // The cast cuts toward zero, so anything below one millisecond becomes 0 before the check
        // sees it.
        record.jobRetention =
            std::chrono::duration_cast<std::chrono::milliseconds>(config.getDuration(at("jobRetention")));
        // Zero is accepted here, unlike for upload-expiry.
        if (record.jobRetention.count() < 0) {
            throw std::invalid_argument("requirement failed: " + at("jobRetention") + " must not be negative");
        }
    }
    if (config.hasPath(at("maxUploadBytes"))) record.maxUploadBytes = config.getBytes(at("maxUploadBytes"));
    if (config.hasPath(at("uploadExpiry"))) {
        record.uploadExpiry =
            std::chrono::duration_cast<std::chrono::milliseconds>(config.getDuration(at("uploadExpiry")));
        // Zero is refused, also when it comes from a value below one millisecond: an upload would
        // count as unused for long enough as soon as it was opened.
        if (record.uploadExpiry.count() <= 0) {
            throw std::invalid_argument("requirement failed: " + at("uploadExpiry") + " must be positive");
        }
    }
    if (config.hasPath(at("unnamedBlobRetention"))) {
        record.unnamedBlobRetention =
            std::chrono::duration_cast<std::chrono::milliseconds>(config.getDuration(at("unnamedBlobRetention")));
        if (record.unnamedBlobRetention.count() < 0) {
            throw std::invalid_argument("requirement failed: " + at("unnamedBlobRetention") + " must not be negative");
        }
    }
    // Both stream durations share one rule, so the loop goes over pointers to the fields and
    // writes through them.
    for (auto* duration : {&record.streamSessionTimeout, &record.streamGroupRetention}) {
        // The key is chosen by the field's address; a third field in the list would need its own
        // case here, or it would be read from the stream-group-retention key.
        const auto name = duration == &record.streamSessionTimeout ? "streamSessionTimeout" : "streamGroupRetention";
        if (!config.hasPath(at(name))) continue;
        *duration = std::chrono::duration_cast<std::chrono::milliseconds>(config.getDuration(at(name)));
        if (duration->count() <= 0) {
            throw std::invalid_argument("requirement failed: " + at(name) + " must be positive");
        }
    }
    if (config.hasPath(at("streamMaxBufferedMessages"))) {
        // Read as a signed number so that a negative value can be refused before the cast; -1 cast
        // to 64 unsigned bits would become 18446744073709551615.
        const auto count = config.getLong(at("streamMaxBufferedMessages"));
        if (count <= 0) {
            throw std::invalid_argument("requirement failed: " + at("streamMaxBufferedMessages") + " must be positive");
        }
        record.streamMaxBufferedMessages = static_cast<std::uint64_t>(count);
    }
    return record;
}

// The stream operator prints through this method too, so a new secret field must pass through mask
// here to stay out of both outputs.
std::string LocalDataServiceConfig::toString() const {
    std::ostringstream out;
    out << "LocalDataServiceConfig(" << base::fs::utf8FromPath(localDirectory) << ", [";
    for (std::size_t i = 0; i < catalogResourceFolders.size(); ++i) {
        out << (i ? ", " : "") << catalogResourceFolders[i];
    }
    // boolalpha stays set on the stream, so the flags printed near the end also appear as true or
    // false.
    out << "], " << (port ? std::to_string(*port) : "None") << ", " << std::boolalpha << forwardRemoteRequests << ", "
        << memoryMode << ", ";
    if (const auto* file = std::get_if<CredentialsFile>(&credentials)) {
        out << "CredentialsFile(" << base::fs::utf8FromPath(file->path) << ")";
    } else {
        // The variant has two alternatives, so this must be the account; with a third one added,
        // std::get would throw for it.
        const auto& account = std::get<OstrelAccountCredentials>(credentials);
        out << "OstrelAccountCredentials(" << account.ostrelTokenEndpointUrl << ", " << account.ostrelClientId << ", "
            << account.ostrelAccessKeyId << ", " << mask(account.ostrelAccessKeySecret) << ", "
            << account.ostrelTokenScope.value_or("None") << ")";
    }
    out << ", ";
    if (proxy) {
        out << "ProxyConfig(" << proxy->host << ", " << proxy->port << ", ";
        if (proxy->credentials) {
            out << "ProxyCredentials(" << proxy->credentials->username << ", " << mask(proxy->credentials->password)
                << ")";
        } else {
            out << "None";
        }
        out << ")";
    } else {
        out << "None";
    }
    // The retention is printed in milliseconds: the default of one hour appears as "3600000ms".
    out << ", " << host << ", " << (inspectorJarFolder ? base::fs::utf8FromPath(*inspectorJarFolder) : "None") << ", "
        << listRemoteCatalogs << ", " << allowExternalConnections << ", " << jobRetention.count() << "ms, "
        << (maxUploadBytes ? std::to_string(*maxUploadBytes) + " bytes" : std::string("None")) << ")";
    return out.str();
}

namespace {

// Mixes a value into the seed so that order counts: the seed is shifted and added in at each step,
// so swapping two different fields normally changes the result. The constant makes a zero value
// leave a mark too: combine on seed 0 with value 0 gives the constant, not 0.
void combine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

template <class T>
std::size_t hashOf(const T& value) {
    return std::hash<T>()(value);
}

// Chosen over the general template for optionals because it is the more specialized one. An empty
// optional gives 0 and a filled one its hash plus 1, so where an integer hashes to itself an unset
// port gives 0 and port 0 gives 1.
template <class T>
std::size_t hashOf(const std::optional<T>& value) {
    return value ? hashOf(*value) + 1 : 0;
}

}  // namespace

std::size_t hashValue(const CredentialsFile& value) {
    // The path's own hash agrees with path equality: "a//b" and "a/b" compare equal and hash
    // equal, which a hash of the text would not ensure.
    return std::filesystem::hash_value(value.path);
}

std::size_t hashValue(const OstrelAccountCredentials& value) {
    std::size_t seed = 0;
    for (const auto* text : {&value.ostrelTokenEndpointUrl, &value.ostrelClientId, &value.ostrelAccessKeyId,
                             &value.ostrelAccessKeySecret}) {
        combine(seed, hashOf(*text));
    }
    // Kept out of the loop because the scope is an optional and needs the other overload.
    combine(seed, hashOf(value.ostrelTokenScope));
    return seed;
}

std::size_t hashValue(const ProxyCredentials& value) {
    std::size_t seed = hashOf(value.username);
    combine(seed, hashOf(value.password));
    return seed;
}

std::size_t hashValue(const ProxyConfig& value) {
    std::size_t seed = hashOf(value.host);
    combine(seed, hashOf(value.port));
    // The added 1 plays the same part as in hashOf for optionals, which cannot be used here as the
    // record is hashed by hashValue.
    combine(seed, value.credentials ? hashValue(*value.credentials) + 1 : 0);
    return seed;
}

// Fields that are compared but not mixed in, such as environments, can at most cause collisions:
// equal records still hash equal, as std::hash requires. A field mixed in here must also take part
// in the comparison.
std::size_t hashValue(const LocalDataServiceConfig& value) {
    std::size_t seed = std::filesystem::hash_value(value.localDirectory);
    // The order of the folders counts in the hash, as it does in the comparison and in the choice
    // between folders with the same catalog id.
    for (const auto& folder : value.catalogResourceFolders) combine(seed, hashOf(folder));
    combine(seed, hashOf(value.port));
    combine(seed, value.forwardRemoteRequests);
    combine(seed, value.memoryMode);
    // The index goes in first, so a file and an account whose own hashes happen to agree still
    // lead to different seeds.
    combine(seed, value.credentials.index());
    combine(seed, std::visit([](const auto& credentials) { return hashValue(credentials); }, value.credentials));
    combine(seed, value.proxy ? hashValue(*value.proxy) + 1 : 0);
    combine(seed, hashOf(value.host));
    combine(seed, value.inspectorJarFolder ? std::filesystem::hash_value(*value.inspectorJarFolder) + 1 : 0);
    combine(seed, value.listRemoteCatalogs);
    combine(seed, value.allowExternalConnections);
    combine(seed, hashOf(value.jobRetention.count()));
    combine(seed, hashOf(value.maxUploadBytes));
    combine(seed, hashOf(value.uploadExpiry.count()));
    combine(seed, hashOf(value.unnamedBlobRetention.count()));
    combine(seed, hashOf(value.streamSessionTimeout.count()));
    combine(seed, hashOf(value.streamGroupRetention.count()));
    combine(seed, hashOf(value.streamMaxBufferedMessages));
    return seed;
}

std::ostream& operator<<(std::ostream& out, const LocalDataServiceConfig& config) {
    return out << config.toString();
}

// Does a full load, so it can throw on a bad setting or a missing home folder, and it may create
// the default local directory even if withLocalDirectory follows. The constructor that takes a
// start record avoids both.
LocalDataServiceConfig::Builder::Builder() : current_(LocalDataServiceConfig::defaultConfig()) {}

LocalDataServiceConfig::Builder& LocalDataServiceConfig::Builder::withLocalDirectory(
    const std::filesystem::path& path) {
    // Stored as given, without the NUL check and separator change of the text overload.
    current_.localDirectory = path;
    return *this;
}

LocalDataServiceConfig::Builder& LocalDataServiceConfig::Builder::withLocalDirectory(std::string_view text) {
    // parsePath throws before the assignment, so a refused text leaves the earlier directory in
    // place.
    current_.localDirectory = parsePath(text);
    return *this;
}

LocalDataServiceConfig::Builder& LocalDataServiceConfig::Builder::withPort(std::int32_t port) {
    // Once set, the port cannot be made unset again through the builder; for a free port, start
    // from a record without one.
    current_.port = port;
    return *this;
}

LocalDataServiceConfig::Builder& LocalDataServiceConfig::Builder::withForwardRemoteRequests(bool value) {
    // Not checked against the host here; the service does that in checkBeforeBuild.
    current_.forwardRemoteRequests = value;
    return *this;
}

LocalDataServiceConfig::Builder& LocalDataServiceConfig::Builder::withListRemoteCatalogs(bool value) {
    current_.listRemoteCatalogs = value;
    return *this;
}

LocalDataServiceConfig::Builder& LocalDataServiceConfig::Builder::withCredentials(Credentials credentials) {
    // Replaces the whole variant, so a file set earlier gives way to an account and the reverse.
    current_.credentials = std::move(credentials);
    return *this;
}

LocalDataServiceConfig::Builder& LocalDataServiceConfig::Builder::withProxy(ProxyConfig proxy) {
    current_.proxy = std::move(proxy);
    return *this;
}

LocalDataServiceConfig::Builder& LocalDataServiceConfig::Builder::withInspectorJarFolder(
    std::optional<std::filesystem::path> folder) {
    // An empty optional clears a configured folder; the service then starts without the inspector
    // and without the warning about a missing archive.
    current_.inspectorJarFolder = std::move(folder);
    return *this;
}

}  // namespace ostrel::platform::data::local::dataservice::server
