/*
 * Checks how the settings of the local data service are read, built, compared and printed. Many of
 * the cases lay a piece of configuration text over the registered reference values with
 * referenceWith and hand the resolved result to fromConfig, together with defaults under a
 * temporary home folder. Two tests go through the environment instead, with defaultConfig and
 * ConfigLoader, and set the variables they depend on for their own scope. The comparison and
 * masking tests start from records filled in by hand, so they read no configuration.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unordered_set>

#include "base/config/Config.h"
#include "base/config/ConfigException.h"
#include "base/config/ConfigLoader.h"
#include "base/config/ReferenceConfig.h"
#include "base/sys/Platform.h"
#include "platform/data/local/dataservice/server/LocalDataServiceConfig.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

using namespace ostrel::platform::data::local::dataservice::server;
using base::config::Config;
using qev::test::ScopedEnv;
using qev::test::TempDir;

// The registration comes before ReferenceConfig::load(), so that the keys of the service are among
// the reference values that stand behind the text. A key in `text` wins over the same key in the
// reference, and resolve() comes last so that substitutions see both. With an empty text the
// reference values remain as they are.
Config referenceWith(const std::string& text) {
    registerLocalDataServiceReference();
    return Config::parseString(text).withFallback(base::config::ReferenceConfig::load()).resolve();
}

TEST(LocalDataServiceConfigTest, ReferenceOnlyGivesEveryDefault) {
    TempDir home;
    const auto config =
        LocalDataServiceConfig::fromConfig(referenceWith(""), LocalDataServiceConfig::Defaults::under(home.path()));
    EXPECT_EQ(config.localDirectory, home.path() / ".ostrel" / "local");
    // fromConfig makes the default directory itself: nothing else in this test creates it. A
    // configured directory is not a reason to make the default one, as the test with the
    // application file checks.
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / ".ostrel" / "local"));
    EXPECT_TRUE(config.catalogResourceFolders.empty());
    // An unset port is an empty optional and not 0, so a reader can tell "none configured" from a
    // number.
    EXPECT_FALSE(config.port);
    EXPECT_FALSE(config.forwardRemoteRequests);
    EXPECT_FALSE(config.memoryMode);
    // The default credentials are a path only. The test writes no such file, so the read must not
    // need one to exist.
    EXPECT_EQ(config.credentials, Credentials(CredentialsFile{home.path() / ".ostrel" / "credentials.properties"}));
    EXPECT_FALSE(config.proxy);
    EXPECT_EQ(config.host, "127.0.0.1");
    EXPECT_FALSE(config.inspectorJarFolder);
    EXPECT_TRUE(config.listRemoteCatalogs);
    EXPECT_FALSE(config.allowExternalConnections);
    EXPECT_EQ(config.jobRetention, std::chrono::hours(1));
    // No limit for stored blobs (they go to the catalog file in pieces); volatile blobs keep theirs.
    EXPECT_FALSE(config.maxUploadBytes);
    EXPECT_EQ(config.uploadExpiry, std::chrono::hours(24));
}

// The folders follow the home folder of the moment: a process that changes it (a test after another) gets the new one.
TEST(LocalDataServiceConfigTest, DefaultConfigReadsTheHomeFolder) {
    // A configuration file named in the environment of whoever runs the test would otherwise be
    // read in place of the plain defaults expected below.
    ScopedEnv configEnv(base::config::ConfigLoader::kConfigVariable, std::nullopt);
    // The second round catches a home folder remembered from the first: a path kept from round 0
    // would still name the old temporary folder, and the comparisons would fail in round 1.
    for (int round = 0; round < 2; ++round) {
        TempDir home;
        ScopedEnv homeEnv(base::sys::HOME_VARIABLE, home.path().string());
        const auto config = LocalDataServiceConfig::defaultConfig();
        EXPECT_EQ(LocalDataServiceConfig::home(), home.path());
        EXPECT_EQ(config.localDirectory, home.path() / ".ostrel" / "local");
        EXPECT_TRUE(std::filesystem::is_directory(config.localDirectory));
        EXPECT_EQ(LocalDataServiceConfig::defaultCredentials(),
                  Credentials(CredentialsFile{home.path() / ".ostrel" / "credentials.properties"}));
    }
}

// Follows one key through every layer: the port is 9000 in the file, 9100 by the override and 9200
// by the builder, and each later layer wins. Keys that the overrides leave alone, such as the
// host, keep the value of the file.
TEST(LocalDataServiceConfigTest, ApplicationFileThenOverridesThenBuilder) {
    TempDir home;
    const auto file = home.write("app.conf", R"(
ostrel.platform.data-local {
  local-directory = "/data/catalogs"
  port = 9000
  host = "localhost"
  memory-mode = true
  catalog-resource-folders = ["a", "b"]
  job-retention = 10 minutes
  max-upload-bytes = 3 MiB
  upload-expiry = 2 hours
}
)");
    ScopedEnv configEnv(base::config::ConfigLoader::kConfigVariable, file.string());
    registerLocalDataServiceReference();
    base::config::ConfigOverrides overrides;
    // The file says memory-mode = true, so the false read below can come only from this override,
    // even though false is also the reference value.
    overrides.setLong("ostrel.platform.data-local.port", 9100).setBool("ostrel.platform.data-local.memory-mode", false);
    const auto read = LocalDataServiceConfig::fromConfig(base::config::ConfigLoader::load(overrides),
                                                         LocalDataServiceConfig::Defaults::under(home.path()));
    EXPECT_EQ(read.localDirectory, std::filesystem::path("/data/catalogs"));
    EXPECT_EQ(read.port, 9100);
    EXPECT_FALSE(read.memoryMode);
    EXPECT_EQ(read.host, "localhost");
    EXPECT_EQ(read.catalogResourceFolders, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(read.jobRetention, std::chrono::minutes(10));
    // The unit is binary: 3 MiB is 3 * 1048576 = 3145728 bytes, not 3000000.
    EXPECT_EQ(read.maxUploadBytes, 3u << 20);
    EXPECT_EQ(read.uploadExpiry, std::chrono::hours(2));
    EXPECT_FALSE(std::filesystem::exists(home.path() / ".ostrel"));  // the default directory was not needed

    // Each value set here differs from the one in `read`, so a with-method that did nothing would
    // show in the comparisons below.
    const auto built = LocalDataServiceConfig::Builder(read)
                           .withPort(9200)
                           .withLocalDirectory("/elsewhere")
                           .withForwardRemoteRequests(true)
                           .withListRemoteCatalogs(false)
                           .withInspectorJarFolder(std::filesystem::path("/jars"))
                           .withProxy(ProxyConfig{"proxy", 3128, std::nullopt})
                           .build();
    EXPECT_EQ(built.port, 9200);
    EXPECT_EQ(built.localDirectory, std::filesystem::path("/elsewhere"));
    EXPECT_TRUE(built.forwardRemoteRequests);
    EXPECT_FALSE(built.listRemoteCatalogs);
    EXPECT_EQ(built.inspectorJarFolder, std::filesystem::path("/jars"));
    EXPECT_EQ(built.proxy, (ProxyConfig{"proxy", 3128, std::nullopt}));
    // An empty optional clears a value that is already there: `built` carries /jars, and the
    // record made from it has no folder at all.
    EXPECT_FALSE(
        LocalDataServiceConfig::Builder(built).withInspectorJarFolder(std::nullopt).build().inspectorJarFolder);
    // The length of 3 is given because the text holds a NUL in the middle. Made from the literal
    // alone, the view would end after "a" and name an ordinary path, and nothing would be thrown.
    EXPECT_THROW(LocalDataServiceConfig::Builder(read).withLocalDirectory(std::string_view("a\0b", 3)),
                 InvalidPathException);
}

// One configuration text with its expected outcome. A case sets either `check` or `failure`: the
// loop looks at `check` alone to decide whether the read has to succeed.
struct SectionCase {
    std::string name;
    std::string text;
    // Null for a text whose read must fail.
    std::function<void(const LocalDataServiceConfig&)> check;
    std::string failure;  // part of the failure message, when the read fails
};

TEST(LocalDataServiceConfigTest, SectionCases) {
    // The case with a file path beside an account that has only a client id shows the order of
    // choice: the path is taken before the account is looked at, as an account lacking required
    // keys fails by itself, which the case without an access key secret checks. An empty
    // credentials section is a failure too and does not lead back to the default file.
    const std::vector<SectionCase> cases = {
        {"NullCountsAsAbsent", "ostrel.platform.data-local { port = null, host = null }",
         [](const auto& c) {
             // A null in the text hides no default: the host is still the one of the reference,
             // and the port stays unset instead of failing as a value of the wrong type.
             EXPECT_FALSE(c.port);
             EXPECT_EQ(c.host, "127.0.0.1");
         },
         ""},
        {"FilePathWinsOverIncompleteAccount",
         "ostrel.platform.data-local.credentials { file-path = \"/c.properties\", ostrel-account { ostrel-client-id = "
         "x } }",
         [](const auto& c) { EXPECT_EQ(c.credentials, Credentials(CredentialsFile{"/c.properties"})); }, ""},
        {"EmptyCredentials", "ostrel.platform.data-local.credentials {}", nullptr,
         "Neither file-path nor ostrel-account found in credentials configuration."},
        {"AccountWithoutScope",
         "ostrel.platform.data-local.credentials.ostrel-account { ostrel-token-endpoint-url = \"https://t\", "
         "ostrel-client-id = c, ostrel-access-key-id = k, ostrel-access-key-secret = s }",
         [](const auto& c) {
             // The scope may be left out and is then an empty optional. The access key secret may
             // not: its case below fails with the full path of the key.
             EXPECT_EQ(c.credentials, Credentials(OstrelAccountCredentials{"https://t", "c", "k", "s", std::nullopt}));
         },
         ""},
        {"AccountWithScope",
         "ostrel.platform.data-local.credentials.ostrel-account { ostrel-token-endpoint-url = \"https://t\", "
         "ostrel-client-id = c, ostrel-access-key-id = k, ostrel-access-key-secret = s, ostrel-token-scope = p }",
         [](const auto& c) {
             EXPECT_EQ(std::get<OstrelAccountCredentials>(c.credentials).ostrelTokenScope,
                       std::optional<std::string>("p"));
         },
         ""},
        {"AccountMissingSecret",
         "ostrel.platform.data-local.credentials.ostrel-account { ostrel-token-endpoint-url = \"https://t\", "
         "ostrel-client-id = c, ostrel-access-key-id = k }",
         nullptr, "ostrel.platform.data-local.credentials.ostrel-account.ostrel-access-key-secret"},
        {"ProxyWithoutCredentials", "ostrel.platform.data-local.proxy { host = p, port = 8080 }",
         [](const auto& c) {
             // The credentials of a proxy are optional as a group. Once the group is there it
             // needs its password, so a username alone fails further down.
             EXPECT_EQ(c.proxy, (ProxyConfig{"p", 8080, std::nullopt}));
         },
         ""},
        {"ProxyWithCredentials",
         "ostrel.platform.data-local.proxy { host = p, port = 8080, credentials { username = u, password = w } }",
         [](const auto& c) {
             EXPECT_EQ(c.proxy, (ProxyConfig{"p", 8080, ProxyCredentials{"u", "w"}}));
         },
         ""},
        {"ProxyCredentialsWithoutPassword",
         "ostrel.platform.data-local.proxy { host = p, port = 8080, credentials { username = u } }", nullptr,
         "ostrel.platform.data-local.proxy.credentials.password"},
        {"PortRangeNotChecked", "ostrel.platform.data-local.port = 70000",
         [](const auto& c) { EXPECT_EQ(c.port, 70000); }, ""},
        {"PortOfWrongType", "ostrel.platform.data-local.port = abc", nullptr, "ostrel.platform.data-local.port"},
        {"BooleanOfWrongType", "ostrel.platform.data-local.memory-mode = maybe", nullptr,
         "ostrel.platform.data-local.memory-mode"},
        {"CredentialsNotAnObject", "ostrel.platform.data-local.credentials = text", nullptr,
         "ostrel.platform.data-local.credentials"},
        {"OptIn", "ostrel.platform.data-local { allow-external-connections = true, inspector-jar-folder = \"/i\" }",
         [](const auto& c) {
             EXPECT_TRUE(c.allowExternalConnections);
             EXPECT_EQ(c.inspectorJarFolder, std::filesystem::path("/i"));
         },
         ""},
    };
    // One home folder serves all the cases, because none of the checks looks at a path below it.
    TempDir home;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto config = referenceWith(test.text);
        const auto defaults = LocalDataServiceConfig::Defaults::under(home.path());
        if (test.check) {
            test.check(LocalDataServiceConfig::fromConfig(config, defaults));
        } else {
            try {
                LocalDataServiceConfig::fromConfig(config, defaults);
                // Reached only when the read returned normally. The test then goes on with the
                // next case, which the trace names.
                ADD_FAILURE() << "no failure";
            } catch (const std::exception& failure) {
                // Compares a part of the message, which for a bad or missing key is its full path,
                // so the wording around it may change freely.
                EXPECT_NE(std::string(failure.what()).find(test.failure), std::string::npos) << failure.what();
            }
        }
    }
}

// A hyphen goes in where a word begins, and digits count as a word: layer2Id becomes layer-2-id,
// with a hyphen on both sides of the 2. A run of capitals stays one word up to the capital that
// starts the next one, so tokenURLPath splits into token, url and path.
TEST(LocalDataServiceConfigTest, HyphenCase) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"forwardRemoteRequests", "forward-remote-requests"},
        {"ostrelAccessKeyId", "ostrel-access-key-id"},
        {"localDirectory", "local-directory"},
        {"port", "port"},
        {"inspectorJarFolder", "inspector-jar-folder"},
        {"layer2Id", "layer-2-id"},
        {"tokenURLPath", "token-url-path"},
        {"v2Api", "v-2-api"}};
    for (const auto& [field, key] : cases) EXPECT_EQ(LocalDataServiceConfig::hyphenCase(field), key) << field;
}

// Fills the record directly instead of through fromConfig, so the made-up paths need not exist.
// Fields not set here keep the defaults of the type.
LocalDataServiceConfig sample() {
    LocalDataServiceConfig config;
    config.localDirectory = "/data/local";
    config.credentials = CredentialsFile{"/home/u/.ostrel/credentials.properties"};
    return config;
}

// The sample, one record with every field set and one with the optional parts left out.
std::vector<LocalDataServiceConfig> sampleRecords() {
    std::vector<LocalDataServiceConfig> records;
    records.push_back(sample());
    auto full = sample();
    full.catalogResourceFolders = {"one", "two"};
    full.port = 8080;
    full.forwardRemoteRequests = true;
    full.memoryMode = true;
    full.credentials = OstrelAccountCredentials{"https://token", "client", "key", "secret", "project"};
    full.proxy = ProxyConfig{"proxy", 3128, ProxyCredentials{"user", "password"}};
    full.host = "0.0.0.0";
    full.inspectorJarFolder = "/jars";
    full.listRemoteCatalogs = false;
    full.allowExternalConnections = true;
    full.jobRetention = std::chrono::milliseconds(1500);
    full.maxUploadBytes = 5000;
    full.uploadExpiry = std::chrono::milliseconds(2500);
    full.streamSessionTimeout = std::chrono::milliseconds(3500);
    full.streamGroupRetention = std::chrono::milliseconds(4500);
    full.streamMaxBufferedMessages = 77;
    records.push_back(full);
    // Differs from `full` in two nested optionals only, the token scope and the proxy credentials.
    // A comparison that stopped at the outer fields would take the two records for equal.
    auto partial = full;
    partial.credentials = OstrelAccountCredentials{"https://token", "client", "key", "secret", std::nullopt};
    partial.proxy = ProxyConfig{"proxy", 3128, std::nullopt};
    records.push_back(partial);
    return records;
}

TEST(LocalDataServiceConfigTest, RecordsCompareAndHashFieldWise) {
    const auto records = sampleRecords();

    // The set keeps as many entries as there are records only if no two of them compare equal.
    std::unordered_set<LocalDataServiceConfig> distinct(records.begin(), records.end());
    EXPECT_EQ(distinct.size(), records.size());
    for (const auto& record : records) {
        const auto copy = record;
        EXPECT_EQ(copy, record);
        // Equal records must have equal hashes, or the set would not find an entry by its copy.
        // Nothing is asked of the hashes of unequal records, which may collide.
        EXPECT_EQ(std::hash<LocalDataServiceConfig>()(copy), std::hash<LocalDataServiceConfig>()(record));
    }
}

TEST(LocalDataServiceConfigTest, SecretsAreMaskedInText) {
    auto config = sample();
    // The id of the key has to stay readable in the text and its secret must not, so the two
    // values share no characters that could confuse the searches below.
    config.credentials = OstrelAccountCredentials{"https://token", "client", "key-id", "TOPSECRET", std::nullopt};
    config.proxy = ProxyConfig{"proxy", 3128, ProxyCredentials{"user", "PROXYPASS"}};
    std::ostringstream streamed;
    streamed << config;
    // Text leaves the record in two ways, toString() and the stream operator, and both have to
    // mask.
    for (const auto& text : {config.toString(), streamed.str()}) {
        EXPECT_EQ(text.find("TOPSECRET"), std::string::npos) << text;
        EXPECT_EQ(text.find("PROXYPASS"), std::string::npos) << text;
        EXPECT_NE(text.find("key-id"), std::string::npos) << text;
        EXPECT_NE(text.find("****"), std::string::npos) << text;
    }
}

TEST(LocalDataServiceConfigTest, LoopbackHosts) {
    for (const std::string host : {"127.0.0.1", "localhost", "LOCALHOST", "127.1.2.3", "::1", "[::1]"}) {
        EXPECT_TRUE(LocalDataServiceConfig::isLoopbackHost(host)) << host;
    }
    for (const std::string host : {"0.0.0.0", "10.0.0.1", "127.0.0", "127.0.0.1.evil.example", "localhost.evil", ""}) {
        EXPECT_FALSE(LocalDataServiceConfig::isLoopbackHost(host)) << host;
    }
}

}  // namespace
