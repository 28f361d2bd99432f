#include "platform/data/client/auth/Credentials.h"

#include <stdexcept>

#include "base/config/ConfigLoader.h"
#include "base/config/Properties.h"
#include "base/fs/UserFiles.h"
#include "base/fs/Utf8Path.h"
#include "base/text/Text.h"
#include "platform/data/client/utils/ConfigOps.h"

namespace ostrel::platform::data::client {

namespace fs = std::filesystem;
namespace D = CredentialsDiscovery;

std::string OstrelAccountCredentials::toString() const {
    return "OstrelAccountCredentials(" + ostrelClientId + "," + ostrelAccessKeyId + ",****," +
           optionalText(ostrelTokenEndpointUrl) + "," + optionalText(ostrelTokenScope) + ")";
}

std::string FixedOstrelTokenCredentials::toString() const {
    return "FixedOstrelTokenCredentials(****," +
           (expiration ? "Some(" + std::to_string(*expiration) + ")" : std::string("None")) + ")";
}

std::string toString(const Credentials& c) {
    return std::visit([](const auto& v) { return v.toString(); }, c);
}

namespace {
void info(const base::log::Logger& log, const std::string& line) {
    if (log) log->info("{}", line);
}

fs::path absolute(const std::string& path) {
    return fs::absolute(base::fs::pathFromUtf8(path)).lexically_normal();
}
}  // namespace

fs::path D::userHome() {
    return base::fs::homeFolder().value_or(fs::current_path());
}

void D::validate(const base::config::Config& section) {
    if (!section.hasPath("credentials")) return;
    auto entries = section.getConfig("credentials").keys();
    std::size_t allowed = 1 + (section.hasPath(ostrelTokenScopeKey) ? 1 : 0);
    if (entries.size() > allowed) {
        throw std::invalid_argument(
            "requirement failed: only one type of credentials configuration can be specified, found: [" +
            base::text::join(entries, ",") + "]");
    }
}

std::optional<base::fs::FileRefusal> D::untrustedFileReason(const fs::path& file) {
    return base::fs::checkSafelyOwned(file);
}

std::optional<RunAsIdOstrelTokenCredentials> D::parseRunAsIdFile(const base::config::Config& section,
                                                                 const base::log::Logger& log) {
    auto configured = ConfigOps::getOption(section, "ostrel.token.file-path");
    bool enabled =
        configured.has_value() || (section.hasPath(runAsIdFileEnabledKey) && section.getBool(runAsIdFileEnabledKey));
    auto path = absolute(configured.value_or(fileAccessTokenEndpointPath));
    auto refusal = enabled ? untrustedFileReason(path) : base::fs::FileRefusal{false, "is not enabled"};
    if (!refusal) {
        info(log, "RunAsId token file found at " + base::fs::utf8FromPath(path));
        return RunAsIdOstrelTokenCredentials{base::fs::utf8FromPath(path)};
    }
    info(log, "RunAsId token file not found " + base::fs::utf8FromPath(path));
    if (enabled && !refusal->missing && log) {
        log->warn("RunAsId token file {} ignored: it {}", base::fs::utf8FromPath(path), refusal->reason);
    }
    return std::nullopt;
}

OstrelAccountCredentials D::parsePropertyFile(const fs::path& file) {
    auto props = base::config::Properties::load(file);
    base::config::ConfigOverrides tree;
    for (const auto& key : props.keys()) tree.setString(key, *props.get(key));
    return OstrelAccountCredentials::fromSettings(OstrelAccountRequestSignerSettings::fromConfig(tree.toConfig()));
}

std::optional<OstrelAccountCredentials> D::parseCustomPropertyFile(const base::config::Config& section,
                                                                   const base::log::Logger& log) {
    auto text = ConfigOps::getOption(section, "credentials.file-path");
    if (!text) return std::nullopt;
    info(log, "Reading credentials from file " + *text);
    auto path = fs::absolute(base::fs::pathFromUtf8(*text));
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) throw std::invalid_argument("requirement failed: Can not read file " + *text);
    return parsePropertyFile(path);
}

std::optional<OstrelAccountCredentials> D::parseOstrelAccountCredentials(const base::config::Config& section,
                                                                         const base::log::Logger& log) {
    const std::string base = "credentials.ostrel-account.";
    if (!section.hasPath(base + "ostrel-access-key-id")) return std::nullopt;
    OstrelAccountCredentials c{section.getString(base + "ostrel-client-id"),
                               section.getString(base + "ostrel-access-key-id"),
                               section.getString(base + "ostrel-access-key-secret"),
                               ConfigOps::getOption(section, base + "ostrel-token-endpoint-url"),
                               ConfigOps::getOption(section, base + "ostrel-token-scope")};
    info(log, "Getting Ostrel account credentials from configuration, ostrel-client-id = " + c.ostrelClientId);
    return c;
}

std::optional<FixedOstrelTokenCredentials> D::parseOstrelTokenCredentials(const base::config::Config& section,
                                                                          const base::log::Logger& log) {
    auto token = ConfigOps::getOption(section, "credentials.ostrel-token");
    if (!token) return std::nullopt;
    info(log, "Getting Ostrel Token credentials from configuration");
    return FixedOstrelTokenCredentials{*token, std::nullopt};
}

std::optional<OstrelAccountCredentials> D::parseDefaultPropertyFile(const base::log::Logger& log) {
    auto path = userHome() / base::fs::pathFromUtf8(dotOstrelDir) / base::fs::pathFromUtf8(credentialsFileName);
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) {
        info(log, "Reading credentials from default credentials file " + base::fs::utf8FromPath(path));
        return parsePropertyFile(path);
    }
    info(log, "Default credentials file not found");
    return std::nullopt;
}

OstrelAccountCredentials D::overrideOstrelTokenScope(const OstrelAccountCredentials& credentials,
                                                     const base::config::Config& section,
                                                     const base::log::Logger& log) {
    auto scope = ConfigOps::getOption(section, ostrelTokenScopeKey);
    if (!scope) return credentials;
    info(log, "Getting Ostrel ostrelTokenScope = " + *scope);
    auto copy = credentials;
    copy.ostrelTokenScope = scope;
    return copy;
}

std::optional<Credentials> D::fromConfig(const base::config::Config& section,
                                         const std::optional<std::string>& resourceName, const base::log::Logger& log) {
    validate(section);
    if (section.hasPath(forceRunAsIdSetting)) {
        info(log, std::string("Setting ") + forceRunAsIdSetting + " is deprecated; ignoring it");
    }
    std::optional<Credentials> found;
    if (auto runAs = parseRunAsIdFile(section, log)) {
        found = *runAs;
    } else if (auto custom = parseCustomPropertyFile(section, log)) {
        found = *custom;
    } else if (auto inlineAccount = parseOstrelAccountCredentials(section, log)) {
        found = *inlineAccount;
    } else if (auto fixed = parseOstrelTokenCredentials(section, log)) {
        found = *fixed;
    } else {
        // The program carries no credentials resource: only the program's own configuration (the configuration
        // file and the run's overrides) can supply account credentials here.
        (void)resourceName;
        auto program = base::config::ConfigLoader::load();
        if (program.hasPath("ostrel.access")) {
            info(log, "Found Ostrel account credentials in classpath");
            found = OstrelAccountCredentials::fromSettings(OstrelAccountRequestSignerSettings::fromConfig(program));
        } else if (auto home = parseDefaultPropertyFile(log)) {
            found = *home;
        }
    }
    if (found && std::holds_alternative<OstrelAccountCredentials>(*found)) {
        found = overrideOstrelTokenScope(std::get<OstrelAccountCredentials>(*found), section, log);
    }
    return found;
}

}  // namespace ostrel::platform::data::client
