#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>

#include "platform/cli/ExecutionContext.h"
#include "platform/cli/config/ProfileFile.h"
#include "platform/cli/config/ProxyUtil.h"
#include "platform/cli/credentials/CredentialsProvider.h"
#include "platform/cli/exception/ConfigFileException.h"
#include "support/CommandHarness.h"
#include "support/Fifo.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

using ostrel::platform::cli::ConfigFileException;
using ostrel::platform::cli::ExecutionContext;
using ostrel::platform::cli::config::Proxy;
using ostrel::platform::cli::config::ProxyUtil;
using ostrel::platform::cli::credentials::Credentials;
using ostrel::platform::cli::credentials::CredentialsProvider;
using ostrel::platform::cli::credentials::Environment;
using qev::test::CommandHarness;
using qev::test::ScopedEnv;
using qev::test::TempDir;
using qev::test::TestEnvironment;

const char* const kProductionEndpoint = "https://account.api.ostrel.example/oauth2/token";

std::string credentialsText(const std::string& userId, const std::string& endpoint = kProductionEndpoint) {
    return "ostrel.user.id = " + userId +
           "\n"
           "ostrel.client.id = client-" +
           userId +
           "\n"
           "ostrel.access.key.id = key-" +
           userId +
           "\n"
           "ostrel.access.key.secret = secret-" +
           userId +
           "\n"
           "ostrel.token.endpoint.url = " +
           endpoint + "\n";
}

template <typename F>
std::string failureOf(F&& f) {
    try {
        f();
    } catch (const ConfigFileException& e) {
        return e.what();
    }
    return "<no ConfigFileException>";
}

// One variable of the test's environment.
struct Variable {
    TestEnvironment& environment;
    std::string name;
    void set(const std::optional<std::string>& value) const { environment.set(name, value); }
};

// A home folder of its own and none of the variables that steer the lookup.
class CredentialsFixture : public testing::Test {
protected:
    TempDir home;
    std::shared_ptr<TestEnvironment> environment = std::make_shared<TestEnvironment>(home.path());
    Variable credentialsVar{*environment, "QEV_CREDENTIALS"};
    Variable profileVar{*environment, "QEV_PROFILE"};
    Variable httpsProxyVar{*environment, "HTTPS_PROXY"};
    Variable allProxyVar{*environment, "ALL_PROXY"};
    // The program's configuration is read by src/base.
    ScopedEnv configVar{"QEV_CONFIG", std::nullopt};
    CommandHarness harness{[](ostrel::platform::cli::CommandRegistry&) {}};

    std::unique_ptr<ExecutionContext> newContext() { return harness.context(environment); }

    std::filesystem::path ostrel(const std::string& relative, const std::string& text) {
        return home.write(".ostrel/" + relative, text);
    }
};

TEST_F(CredentialsFixture, EachSourceWinsOverTheLaterOnes) {
    auto cliFile = home.write("cli.properties", credentialsText("cli"));
    auto envFile = home.write("env.properties", credentialsText("env"));
    ostrel("profile.properties", credentialsText("profile"));
    ostrel("qevcli.ini", "[default]\ncredentials.file = profile.properties\n");
    ostrel("credentials.properties", credentialsText("home"));
    credentialsVar.set(envFile.string());

    EXPECT_EQ(CredentialsProvider::load(cliFile.string(), std::nullopt, *environment).userId, "cli");
    EXPECT_EQ(CredentialsProvider::load(std::nullopt, std::nullopt, *environment).userId, "env");
    EXPECT_EQ(CredentialsProvider::load(std::string("  "), std::nullopt, *environment).userId, "env");
    credentialsVar.set(std::nullopt);
    EXPECT_EQ(CredentialsProvider::load(std::nullopt, std::nullopt, *environment).userId, "profile");
    std::filesystem::remove(home.path() / ".ostrel/qevcli.ini");
    EXPECT_EQ(CredentialsProvider::load(std::nullopt, std::nullopt, *environment).userId, "home");
    std::filesystem::remove(home.path() / ".ostrel/credentials.properties");
    std::string message = failureOf([&] { CredentialsProvider::load(std::nullopt, std::nullopt, *environment); });
    EXPECT_NE(message.find("No credentials found"), std::string::npos) << message;

    // The context loads once and keeps them.
    home.write(".ostrel/credentials.properties", credentialsText("home"));
    auto contextOwned = newContext();
    ExecutionContext& context = *contextOwned;
    EXPECT_EQ(context.getCredentials().userId, "home");
    std::filesystem::remove(home.path() / ".ostrel/credentials.properties");
    EXPECT_EQ(context.getCredentials().userId, "home");
    EXPECT_EQ(context.getPartition(), "ostrel");

    auto emptyOwned = newContext();

    ExecutionContext& empty = *emptyOwned;
    EXPECT_THROW(empty.getCredentials(), ConfigFileException);
}

TEST_F(CredentialsFixture, ContextOptionsChooseFileAndProfile) {
    auto cliFile = home.write("cli.properties", credentialsText("cli"));
    ostrel("other.properties", credentialsText("other"));
    ostrel("qevcli.ini", "[other]\ncredentials.file = other.properties\n");
    auto byFileOwned = newContext();
    ExecutionContext& byFile = *byFileOwned;
    byFile.selectCredentials(std::nullopt, cliFile.string());
    EXPECT_EQ(byFile.getCredentials().userId, "cli");
    auto byProfileOwned = newContext();
    ExecutionContext& byProfile = *byProfileOwned;
    byProfile.selectCredentials("other", std::nullopt);
    EXPECT_EQ(byProfile.getCredentials().userId, "other");
}

TEST_F(CredentialsFixture, ProfileSelection) {
    ostrel("a.properties", credentialsText("a"));
    home.write("elsewhere/b.properties", credentialsText("b"));
    ostrel("qevcli.ini",
           "; profiles\n[default]\ncredentials.file = a.properties\n\n[other]\ncredentials.file = "
           "~/elsewhere/b.properties\n"
           "[proxy-only]\nproxy.host = proxy.example\n");
    ostrel("credentials.properties", credentialsText("home"));
    struct Case {
        std::optional<std::string> option;
        std::optional<std::string> variable;
        std::string expected;  // user id, or the start of the failure
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, "a"},
        {"other", std::nullopt, "b"},
        {std::nullopt, "other", "b"},
        {"default", "other", "a"},
        {std::nullopt, "  ", "a"},
        {"proxy-only", std::nullopt, "home"},
        {"missing", std::nullopt, "Profile missing not found"},
        {std::nullopt, "missing", "Profile missing not found"},
    };
    for (const auto& c : cases) {
        profileVar.set(c.variable);
        std::string got;
        try {
            got = CredentialsProvider::load(std::nullopt, c.option, *environment).userId.value_or("");
        } catch (const ConfigFileException& e) {
            got = e.what();
        }
        EXPECT_EQ(got.substr(0, c.expected.size()), c.expected)
            << c.option.value_or("-") << " / " << c.variable.value_or("-") << ": " << got;
    }
}

TEST_F(CredentialsFixture, UnusableFilesFailNamingFileAndProblem) {
    auto write = [&](const std::string& name, const std::string& text) { return home.write(name, text).string(); };
    std::string noSecret = write("no-secret.properties", "ostrel.access.key.id = k\nostrel.token.endpoint.url = " +
                                                             std::string(kProductionEndpoint));
    std::string unknown = write("unknown.properties", credentialsText("u", "https://elsewhere.example/token"));
    std::string badEscape = write("bad.properties", credentialsText("x") + "ostrel.token.scope = \\u12\n");
    std::string absent = (home.path() / "absent.properties").string();
    std::string fifo = (home.path() / "fifo.properties").string();
    ASSERT_TRUE(qev::test::makeFifo(fifo));
    std::string huge = write("huge.properties", "");  // sparse: no disk space used
    std::filesystem::resize_file(huge, std::uint64_t{2} << 30);
    const std::pair<std::string, std::string> cases[] = {
        {noSecret, "ostrel.access.key.secret property is missing in credentials file " + noSecret},
        {unknown, "Unknown token endpoint https://elsewhere.example/token"},
        {badEscape, "Cannot read credentials file " + badEscape},
        {absent, "Credentials file " + absent + " not found"},
        {fifo, "Cannot read credentials file " + fifo + ": cannot read " + fifo + ": not a regular file"},
        {huge,
         "Cannot read credentials file " + huge + ": cannot read " + huge + ": larger than 4 MiB (2147483648 bytes)"},
    };
    for (const auto& [file, expected] : cases) {
        std::string message =
            failureOf([&, &file = file] { CredentialsProvider::load(file, std::nullopt, *environment); });
        EXPECT_EQ(message.substr(0, expected.size()), expected) << message;
    }
    credentialsVar.set(absent);
    EXPECT_NE(failureOf([&] { CredentialsProvider::load(std::nullopt, std::nullopt, *environment); }).find(absent),
              std::string::npos);
    credentialsVar.set(std::nullopt);
    ostrel("qevcli.ini", "[default]\ncredentials.file = gone.properties\n");
    EXPECT_NE(
        failureOf([&] { CredentialsProvider::load(std::nullopt, std::nullopt, *environment); }).find("gone.properties"),
        std::string::npos);
    ostrel("qevcli.ini", "[default]\nproxy.port = 8080\n");
    EXPECT_NE(failureOf([&] {
                  CredentialsProvider::load(std::nullopt, std::nullopt, *environment);
              }).find("proxy.host is missing"),
              std::string::npos);
    // The profile file is bounded like the credentials file, and a named pipe is refused unread.
    const std::string ini = (home.path() / ".ostrel/qevcli.ini").string();
    std::filesystem::resize_file(ini, std::uint64_t{2} << 30);
    EXPECT_EQ(failureOf([&] { CredentialsProvider::load(std::nullopt, std::nullopt, *environment); }),
              "Cannot read profile file " + ini + ": larger than 4 MiB (2147483648 bytes)");
    std::filesystem::remove(ini);
    ASSERT_TRUE(qev::test::makeFifo(ini));
    EXPECT_EQ(failureOf([&] { CredentialsProvider::load(std::nullopt, std::nullopt, *environment); }),
              "Cannot read profile file " + ini + ": not a regular file");
}

TEST_F(CredentialsFixture, TheConfigurationSetsTheLargestCredentialsFile) {
    auto file = home.write("c.properties", credentialsText("u"));
    const auto size = std::filesystem::file_size(file);
    auto config = home.write("application.conf", "qev.credentials.max-file-size = " + std::to_string(size - 1) + "\n");
    configVar.set(config.string());
    EXPECT_EQ(failureOf([&] { CredentialsProvider::load(file.string(), std::nullopt, *environment); }),
              "Cannot read credentials file " + file.string() + ": cannot read " + file.string() + ": larger than " +
                  std::to_string(size - 1) + " bytes (" + std::to_string(size) + " bytes)");
    home.write("application.conf", "qev.credentials.max-file-size = 1 KiB\n");
    EXPECT_EQ(CredentialsProvider::load(file.string(), std::nullopt, *environment).userId, "u");
    home.write("application.conf", "qev.credentials.max-file-size = lots\n");
    const std::string bad = failureOf([&] { CredentialsProvider::load(file.string(), std::nullopt, *environment); });
    EXPECT_NE(bad.find("qev.credentials.max-file-size"), std::string::npos) << bad;
}

TEST_F(CredentialsFixture, FileValuesAndDerivedMembers) {
    auto file = home.write("c.properties",
                           "ostrel.access.key.id=AK\nostrel.access.key.secret=S\\=cret  \n"
                           "ostrel.token.endpoint.url=https://stg.account.api.ostrel.example/oauth2/token\n"
                           "ostrel.token.scope=prj-1\n");
    Credentials c = CredentialsProvider::load(file.string(), std::nullopt, *environment);
    EXPECT_EQ(c.accessKey, "AK");
    EXPECT_EQ(c.secretKey, "S=cret");
    EXPECT_EQ(c.clientId, "");
    EXPECT_EQ(c.userId, std::nullopt);
    EXPECT_EQ(c.scope, "prj-1");
    EXPECT_EQ(c.environment, Environment::STAGING);
    EXPECT_EQ(c.apiLookupUrl, "https://stg.api-lookup.data.api.ostrel.example/lookup/v1");
}

TEST_F(CredentialsFixture, TokenEndpointTableComesFromConfiguration) {
    const std::tuple<std::string, Environment, std::string> known[] = {
        {"https://account.api.ostrel.example/oauth2/token", Environment::PRODUCTION, "ostrel"},
        {"https://stg.account.api.ostrel.example/oauth2/token/", Environment::STAGING, "ostrel-dev"},
        {"https://account.api.ostrel-cn.example/oauth2/token", Environment::PRODUCTION_CN, "ostrel-cn"},
        {"https://stg.account.api.ostrel-cn.example/oauth2/token", Environment::STAGING_CN, "ostrel-cn-dev"},
    };
    for (const auto& [url, environment, partition] : known) {
        EXPECT_EQ(Credentials::getEnvironment(url), environment) << url;
        EXPECT_EQ(getPartition(Credentials::getEnvironment(url)), partition);
        EXPECT_FALSE(Credentials::getApiLookupUrl(url).empty());
    }
    EXPECT_EQ(failureOf([] { Credentials::getEnvironment("http://127.0.0.1:9/oauth2/token"); }),
              "Unknown token endpoint http://127.0.0.1:9/oauth2/token");
    EXPECT_EQ(failureOf([] { Credentials::getApiLookupUrl("x"); }), "Unknown token endpoint x");

    auto app = home.write("application.conf", R"(
        qev.environments.fake {
            token-endpoint-url = "http://127.0.0.1:9/oauth2/token"
            environment = staging
            api-lookup-url = "http://127.0.0.1:9/lookup/v1"
        }
    )");
    configVar.set(app.string());
    EXPECT_EQ(Credentials::getEnvironment("http://127.0.0.1:9/oauth2/token"), Environment::STAGING);
    EXPECT_EQ(Credentials::getApiLookupUrl("http://127.0.0.1:9/oauth2/token"), "http://127.0.0.1:9/lookup/v1");
    EXPECT_EQ(Credentials::getEnvironment(kProductionEndpoint), Environment::PRODUCTION);

    home.write("application.conf",
               "qev.environments.bad { token-endpoint-url = x, environment = moon, api-lookup-url = y }");
    EXPECT_NE(failureOf([] { Credentials::getEnvironment("x"); }).find("Unknown environment \"moon\""),
              std::string::npos);
    home.write("application.conf", "qev.environments.bad { environment = staging }");
    EXPECT_NE(failureOf([] { Credentials::getEnvironment("x"); }).find("token-endpoint-url"), std::string::npos);
}

TEST_F(CredentialsFixture, SetCredentialsChecksMembersInOrder) {
    auto complete = Credentials::CredentialsBuilder()
                        .accessKey("ak")
                        .secretKey("sk")
                        .clientId("ci")
                        .userId("ui")
                        .endpointUrl("https://account.api.ostrel-cn.example/oauth2/token")
                        .scope("prj")
                        .build();
    using Blank = std::function<void(Credentials::CredentialsBuilder&)>;
    const std::pair<Blank, std::string> cases[] = {
        {[](auto& b) { b.accessKey(" ").secretKey(""); }, "ostrel.access.key.id property is missing"},
        {[](auto& b) { b.secretKey("").clientId(""); }, "ostrel.access.key.secret property is missing"},
        {[](auto& b) { b.clientId("\t"); }, "ostrel.client.id property is missing"},
        {[](auto& b) { b.userId(std::nullopt).endpointUrl(""); }, "ostrel.user.id property is missing"},
        {[](auto& b) { b.endpointUrl(""); }, "ostrel.token.endpoint.url property is missing"},
    };
    ostrel("credentials.properties", credentialsText("home"));
    auto contextOwned = newContext();
    ExecutionContext& context = *contextOwned;
    for (const auto& [blank, message] : cases) {
        auto builder = complete.toBuilder();
        blank(builder);
        try {
            context.setCredentials(builder.build());
            ADD_FAILURE() << message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
        EXPECT_EQ(context.getCredentials().userId, "home");
    }
    EXPECT_THROW(context.setCredentials(complete.toBuilder().endpointUrl("https://x.example").build()),
                 ConfigFileException);
    EXPECT_EQ(context.getCredentials().userId, "home");

    context.setCredentials(complete);
    const Credentials& set = context.getCredentials();
    EXPECT_EQ(set.userId, "ui");
    EXPECT_EQ(set.scope, std::nullopt);
    EXPECT_EQ(set.environment, Environment::PRODUCTION_CN);
    EXPECT_EQ(context.getPartition(), "ostrel-cn");
    EXPECT_EQ(context.getScope(), std::nullopt);
    context.switchScope("run-scope");
    EXPECT_EQ(context.getScope(), "run-scope");
}

TEST_F(CredentialsFixture, ScopeFallsBackToTheCredentials) {
    ostrel("credentials.properties", credentialsText("home") + "ostrel.token.scope = cred-scope\n");
    auto contextOwned = newContext();
    ExecutionContext& context = *contextOwned;
    EXPECT_EQ(context.getScope(), "cred-scope");
    context.switchScope("mine");
    EXPECT_EQ(context.getScope(), "mine");
}

TEST_F(CredentialsFixture, ProxyDiscoveryOrder) {
    struct Case {
        std::optional<std::string> ini;
        std::optional<std::string> httpsProxy;
        std::optional<std::string> allProxy;
        std::optional<Proxy> expected;
    };
    const Case cases[] = {
        {"[default]\nproxy.host = ini.example\nproxy.port = 3128\nproxy.username = u\nproxy.password = p\n",
         "http://https.example:1", "http://all.example:2", Proxy{"ini.example", 3128, "u", "p"}},
        {"[default]\ncredentials.file = x\n", "http://https.example:1", "http://all.example:2",
         Proxy{"https.example", 1, std::nullopt, std::nullopt}},
        {std::nullopt, "", "http://all.example", Proxy{"all.example", 80, std::nullopt, std::nullopt}},
        {std::nullopt, std::nullopt, "", std::nullopt},
        {"[other]\nproxy.host = other.example\n", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(home.path() / ".ostrel/qevcli.ini");
        if (c.ini) ostrel("qevcli.ini", *c.ini);
        httpsProxyVar.set(c.httpsProxy);
        allProxyVar.set(c.allProxy);
        auto contextOwned = newContext();
        ExecutionContext& context = *contextOwned;
        auto got = context.getProxy();
        EXPECT_EQ(got, c.expected) << c.ini.value_or("-") << " " << (got ? got->toString() : "none");
    }
    // The chosen profile's proxy.
    ostrel("qevcli.ini", "[other]\nproxy.host = other.example\n");
    auto contextOwned = newContext();
    ExecutionContext& context = *contextOwned;
    context.selectCredentials("other", context.credentialsFile());
    EXPECT_EQ(context.getProxy(), (Proxy{"other.example", std::nullopt, std::nullopt, std::nullopt}));
}

TEST(ProxyUtilTest, ProxyUrls) {
    const std::pair<std::string, Proxy> good[] = {
        {"http://proxy.example:3128", {"proxy.example", 3128, std::nullopt, std::nullopt}},
        {"http://proxy.example", {"proxy.example", 80, std::nullopt, std::nullopt}},
        {"HTTP://proxy.example/", {"proxy.example", 80, std::nullopt, std::nullopt}},
        {"https://proxy.example", {"proxy.example", 443, std::nullopt, std::nullopt}},
        {"proxy.example:8080", {"proxy.example", 8080, std::nullopt, std::nullopt}},
        {"http://user@proxy.example:1", {"proxy.example", 1, "user", std::nullopt}},
        {"http://us%65r:p%40ss%3Aw@proxy.example:1", {"proxy.example", 1, "user", "p@ss:w"}},
        {"http://u:@proxy.example:1", {"proxy.example", 1, "u", ""}},
        {"http://[::1]:9000", {"::1", 9000, std::nullopt, std::nullopt}},
    };
    for (const auto& [url, expected] : good) EXPECT_EQ(ProxyUtil::fromUrl(url, "HTTPS_PROXY"), expected) << url;

    const std::string bad[] = {"socks5://proxy.example:1080",
                               "http://proxy.example:0",
                               "http://proxy.example:99999",
                               "http://proxy.example:abc",
                               "http://u:s%zzret@proxy.example:1",
                               "http://",
                               "http://proxy.example:1/path",
                               "http://proxy.example:",
                               "http://[::1"};
    for (const auto& url : bad) {
        std::string message = failureOf([&] { ProxyUtil::fromUrl(url, "ALL_PROXY"); });
        EXPECT_EQ(message.rfind("Invalid proxy URL in ALL_PROXY", 0), 0u) << url << ": " << message;
        EXPECT_EQ(message.find("s%zzret"), std::string::npos) << message;
    }
}

TEST(ProxyUtilTest, RefusalNeverQuotesThePassword) {
    // A password holding "://" makes the user name and password look like a scheme.
    for (const std::string url : {"user:pw1://x@proxy.example:1", "http\xff:pw2://@h", "u:pw3/x://y@h"}) {
        const std::string message = failureOf([&] { ProxyUtil::fromUrl(url, "HTTPS_PROXY"); });
        EXPECT_EQ(message.rfind("Invalid proxy URL in HTTPS_PROXY: ", 0), 0u) << message;
        EXPECT_EQ(message.find("pw"), std::string::npos) << message;
    }
    EXPECT_EQ(failureOf([] { ProxyUtil::fromUrl("socks5://h:1", "HTTPS_PROXY"); }),
              "Invalid proxy URL in HTTPS_PROXY: unsupported scheme \"socks5\"");
}

TEST(ProxyUtilTest, HostsAreNamesOrBracketedAddresses) {
    EXPECT_EQ(ProxyUtil::fromUrl("http://[fe80::1%25eth0]:3128", "HTTPS_PROXY"),
              (Proxy{"fe80::1%25eth0", 3128, std::nullopt, std::nullopt}));
    EXPECT_EQ(ProxyUtil::fromUrl("http://proxy_1.example-x~:1", "HTTPS_PROXY").host, "proxy_1.example-x~");
    for (const std::string url : {"http://a]b:1", "http://x[y]:1", "http://[proxy.example]:1", "http://::1:8080",
                                  "http://pro xy.example:1", "http://u:p@a\x01b", "http://[::1]x:1"}) {
        const std::string message = failureOf([&] { ProxyUtil::fromUrl(url, "HTTPS_PROXY"); });
        EXPECT_EQ(message.rfind("Invalid proxy URL in HTTPS_PROXY: ", 0), 0u) << url << ": " << message;
    }
}

TEST(ProxyUtilTest, CredentialsStore) {
    auto store = ProxyUtil::getCredentialsProvider(Proxy{"proxy.example", 3128, "user", "secret"});
    ASSERT_FALSE(store.empty());
    auto entry = store.getCredentials("PROXY.example", 3128);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->username, "user");
    EXPECT_EQ(entry->password, "secret");
    EXPECT_FALSE(store.getCredentials("proxy.example", 8080));
    EXPECT_FALSE(store.getCredentials("other.example", 3128));
    for (const Proxy& partial : {Proxy{"h", 1, "user", std::nullopt}, Proxy{"h", 1, std::nullopt, "secret"},
                                 Proxy{"h", 1, std::nullopt, std::nullopt}}) {
        EXPECT_TRUE(ProxyUtil::getCredentialsProvider(partial).empty()) << partial;
    }
    auto settings = ProxyUtil::toProxySettings(Proxy{"proxy.example", 3128, "user", "secret"}, store);
    EXPECT_EQ(settings.port, 3128);
    EXPECT_EQ(settings.password, "secret");
    EXPECT_THROW(ProxyUtil::toProxySettings(Proxy{"h", std::nullopt, std::nullopt, std::nullopt}, store),
                 std::invalid_argument);
    EXPECT_THROW(ProxyUtil::toProxySettings(Proxy{"", 1, std::nullopt, std::nullopt}, store), std::invalid_argument);
}

TEST(MaskingTest, TextFormsNeverShowSecrets) {
    Credentials c = Credentials::CredentialsBuilder()
                        .accessKey("AKID")
                        .secretKey("TOPSECRET")
                        .clientId("cid")
                        .endpointUrl(kProductionEndpoint)
                        .environment(Environment::PRODUCTION)
                        .build();
    Proxy proxy{"proxy.example", 3128, "user", "PROXYSECRET"};
    auto store = ProxyUtil::getCredentialsProvider(proxy);
    std::ostringstream streamed;
    streamed << c << proxy << store;
    for (const std::string& text : {c.toString(), proxy.toString(), store.toString(), streamed.str()}) {
        EXPECT_EQ(text.find("TOPSECRET"), std::string::npos) << text;
        EXPECT_EQ(text.find("PROXYSECRET"), std::string::npos) << text;
        EXPECT_NE(text.find("****"), std::string::npos) << text;
    }
    EXPECT_NE(c.toString().find("AKID"), std::string::npos);
}

TEST(CredentialsStringTest, OneLinePerNonBlankProperty) {
    Credentials c = Credentials::CredentialsBuilder()
                        .accessKey("ak")
                        .secretKey("sk")
                        .clientId("ci")
                        .endpointUrl("https://e.example/token")
                        .userId("  ")
                        .build();
    EXPECT_EQ(c.toOstrelCredentialsString(),
              "ostrel.client.id=ci\nostrel.access.key.id=ak\nostrel.access.key.secret=sk\n"
              "ostrel.token.endpoint.url=https://e.example/token");
    EXPECT_EQ(c.toBuilder().userId("u").scope("s").build().toOstrelCredentialsString(),
              "ostrel.user.id=u\nostrel.client.id=ci\nostrel.access.key.id=ak\nostrel.access.key.secret=sk\n"
              "ostrel.token.endpoint.url=https://e.example/token\nostrel.token.scope=s");
    EXPECT_EQ(Credentials().toOstrelCredentialsString(), "");
}

TEST(EnvironmentTest, NamesAndPartitionsInOrder) {
    using namespace ostrel::platform::cli::credentials;
    const std::pair<const char*, const char*> expected[] = {{"production", "ostrel"},
                                                            {"staging", "ostrel-dev"},
                                                            {"production-cn", "ostrel-cn"},
                                                            {"staging-cn", "ostrel-cn-dev"}};
    ASSERT_EQ(environmentValues().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        Environment e = environmentValues()[i];
        EXPECT_EQ(getName(e), expected[i].first);
        EXPECT_EQ(getPartition(e), expected[i].second);
        EXPECT_EQ(environmentFromName(expected[i].first), e);
    }
    EXPECT_EQ(environmentFromName("Production"), std::nullopt);
}

}  // namespace
