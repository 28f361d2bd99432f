/*
 * Checks where client credentials come from: explicit values, system properties, properties and
 * ini files, a stream, a run-as token file, and the chain that picks among them. Tests that touch
 * the home folder put a temporary one in place, write credential files there and ask a source for
 * its values. Because file sources read on use, one source object can be tested against several
 * versions of its file. Expected failures are compared by message, and the chain's choice is also
 * followed through its log lines.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "AccountTestUtil.h"
#include "account/auth/provider/ClientAuthorizationProviderChain.h"
#include "account/oauth2/OstrelAccessTokenProvider.h"
#include "account/util/SettableSystemClock.h"
#include "account/util/SystemProperties.h"
#include "base/fs/UserFiles.h"
#include "support/FakeAccountService.h"

using namespace ostrel::account;
using accounttest::HomeScope;
using accounttest::TempFolder;

namespace {

// Creates missing parent folders and replaces earlier content, which is how the tests edit a
// credentials file between two reads. The unnamed stream is closed at the end of its statement, so
// the text is written out before the next read.
void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

std::string sourceMessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no failure>";
}

// Gives a test its own empty home folder. The member order matters: scope is built from dir.path,
// so dir must come first, and on destruction the home setting ends before the folder is removed.
struct Home {
    TempFolder dir;
    HomeScope scope{dir.path};
    std::filesystem::path ostrel() const { return dir.path / ".ostrel"; }
};

std::shared_ptr<base::runtime::Clock> newClock() {
    return std::make_shared<SettableSystemClock>();
}

TEST(CredentialsSourcesTest, ExplicitCredentials) {
    auto clock = newClock();
    struct Case {
        std::function<void()> make;
        std::string message;
    } cases[] = {
        {[] { OAuth1ClientCredentialsProvider(nullptr, "u", "i", "s", std::nullopt); }, "clock is required"},
        {[&] { OAuth1ClientCredentialsProvider(clock, std::nullopt, "i", "s", std::nullopt); },
         "tokenEndpointUrl is required"},
        {[&] { OAuth1ClientCredentialsProvider(clock, "u", std::nullopt, std::nullopt, std::nullopt); },
         "accessKeyId is required"},
        {[&] { OAuth1ClientCredentialsProvider(clock, "u", "i", std::nullopt, std::nullopt); },
         "accessKeySecret is required"},
        {[&] { FromProperties(clock, std::nullopt, "i", "s", std::nullopt); }, ""},
        {[] { FromSystemProperties(nullptr); }, "clock is required"},
        {[&] { FromOstrelCredentialsIniFile(clock, std::nullopt, "default"); }, "file is required"},
        {[&] { FromOstrelCredentialsIniStream(clock, nullptr, "default"); }, "inputStream is required"},
    };
    // sourceMessageOf gives "<no failure>" when nothing is thrown, so the empty text expected for
    // FromProperties without an endpoint still stands for a failure, one with an empty message.
    for (const auto& c : cases) EXPECT_EQ(sourceMessageOf(c.make), c.message);

    OAuth1ClientCredentialsProvider empty(clock, "", "", "", std::nullopt);  // empty text counts as present
    EXPECT_EQ(empty.getTokenEndpointUrl(), "");
    FromProperties props(clock, "https://h/oauth2/token", "i", "s", "sc");
    EXPECT_EQ(props.getScope(), "sc");
    EXPECT_EQ(props.getHttpMethod(), HttpMethods::POST);
    auto a = props.getNewAccessTokenRequest();
    auto b = props.getNewAccessTokenRequest();
    // Each call must make a new request object, so that changing one request cannot affect
    // another.
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->getGrantType(), "client_credentials");
    EXPECT_EQ(a->getScope(), "sc");
}

TEST(CredentialsSourcesTest, PropertiesFile) {
    Home home;
    auto file = home.ostrel() / "credentials.properties";
    // No credentials file exists yet. Construction must still succeed, and only the getter below
    // fails, because the file is read on use.
    FromDefaultOstrelCredentialsPropertiesFile source(newClock());
    EXPECT_EQ(source.getDefaultOstrelCredentialsFile(), file);
    EXPECT_EQ(
        sourceMessageOf([&] { source.getTokenEndpointUrl(); }).rfind("trouble FromFile ostrel::account::IOException: ", 0),
        0u);

    // Covers a comment, both separators and a value continued over a line end. The endpoint entry
    // is absent, so the default URL steps in, whereas the empty entry written next is kept as
    // empty text.
    write(file, "# comment\nostrel.access.key.id = id1\nostrel.access.key.secret:sec\\\n  ret\n");
    EXPECT_EQ(source.getTokenEndpointUrl(), defaultTokenEndpointUrl());
    EXPECT_FALSE(source.getScope());
    EXPECT_FALSE(source.getNewAccessTokenRequest()->getScope());
    write(file,
          "ostrel.token.endpoint.url=\nostrel.access.key.id=id1\nostrel.access.key.secret=s\nostrel.token.scope=x\n");
    EXPECT_EQ(source.getTokenEndpointUrl(), "");  // present but empty
    EXPECT_EQ(source.getScope(), "x");
    write(file, "ostrel.token.endpoint.url=http://edited/oauth2/token\n");
    // The endpoint is asked for and present, yet the missing key id is reported: the set is
    // checked as a whole before a single value is given. The same source also sees the edited
    // text, so it does not keep what it read earlier.
    EXPECT_EQ(sourceMessageOf([&] { source.getTokenEndpointUrl(); }), "accessKeyId is required");

    // A missing path is accepted by the constructor and fails only on the first read.
    FromDefaultOstrelCredentialsPropertiesFile noFile(newClock(), std::nullopt);
    EXPECT_THROW(noFile.getTokenEndpointUrl(), NullValueException);
}

TEST(CredentialsSourcesTest, FilesThatAreNoSmallRegularFilesAreRefused) {
    Home home;
    std::filesystem::create_directories(home.ostrel());
#ifndef _WIN32  // Windows has no named pipes in its file system
    // Nothing ever writes to this pipe, so an ordinary open for reading would wait forever and
    // hang the test.
    const auto fifo = home.ostrel() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
#endif
    const auto huge = home.ostrel() / "huge";  // sparse: no disk space used
    write(huge, "");
    // 2 << 30 is 2147483648 bytes, the figure the message below must quote, and far above the 4
    // MiB limit.
    std::filesystem::resize_file(huge, std::uint64_t{2} << 30);
    const std::pair<std::filesystem::path, std::string> cases[] = {
#ifndef _WIN32
        {fifo, "not a regular file"},  // refused without blocking
#endif
        {home.ostrel(), "not a regular file"},
        {huge, "larger than 4 MiB (2147483648 bytes)"},
    };
    for (const auto& [file, problem] : cases) {
        const std::string expected = "ostrel::account::IOException: " + file.string() + " (" + problem + ")";
        FromDefaultOstrelCredentialsPropertiesFile properties(newClock(), file);
        FromOstrelCredentialsIniFile ini(newClock(), file, "default");
        // Both file formats must refuse the file with the same text, so the check cannot hold for
        // one of them only.
        for (const auto& message :
             {sourceMessageOf([&] { properties.getTokenEndpointUrl(); }), sourceMessageOf([&] { ini.getTokenEndpointUrl(); })}) {
            EXPECT_EQ(message, "trouble FromFile " + expected) << message;
        }
    }
}

TEST(CredentialsSourcesTest, IniFileAndStream) {
    Home home;
    auto file = home.ostrel() / "credentials.ini";
    write(file,
          "; comment\n[other]\nostrel.access.key.id=no\n[default]\nostrel.token.endpoint.url = https://h/oauth2/token\n"
          "ostrel.access.key.id=id\nostrel.access.key.secret=s=with=equals\n");
    // Built from the clock alone, the source finds credentials.ini below the home folder and reads
    // its [default] section, although [other] comes first in the file.
    FromOstrelCredentialsIniFile source(newClock());
    EXPECT_EQ(source.getTokenEndpointUrl(), "https://h/oauth2/token");
    EXPECT_EQ(source.getHttpMethod(), HttpMethods::POST);
    EXPECT_FALSE(source.getScope());

    // An ini section must name the endpoint; a missing section fails too.
    write(file, "[default]\nostrel.access.key.id=id\nostrel.access.key.secret=s\n");
    EXPECT_THROW(source.getTokenEndpointUrl(), NullValueException);
    FromOstrelCredentialsIniFile other(newClock(), file, "missing");
    EXPECT_THROW(other.getTokenEndpointUrl(), NullValueException);
    FromOstrelCredentialsIniFile gone(newClock(), home.ostrel() / "gone.ini", "default");
    // The scope is optional, as shown above, but asking for it still fails here, because the file
    // has to be read before the scope can be found absent.
    EXPECT_EQ(sourceMessageOf([&] { gone.getScope(); }).rfind("trouble FromFile ", 0), 0u);

    // The source is handed a pointer, so the stream must outlive it. Both getters have to answer
    // from this one stream, which cannot be opened anew by path as a file can.
    std::istringstream text(
        "[p]\nostrel.token.endpoint.url=u\nostrel.access.key.id=i\nostrel.access.key.secret=s\n"
        "ostrel.token.scope=sc\n");
    FromOstrelCredentialsIniStream stream(newClock(), &text, "p");
    EXPECT_EQ(stream.getScope(), "sc");
    EXPECT_EQ(stream.getTokenEndpointUrl(), "u");
}

TEST(CredentialsSourcesTest, ChainOrderAndLogging) {
    Home home;
    // Only the properties file exists at first, so the sources that come before it in the chain
    // must fail and be passed over.
    write(home.ostrel() / "credentials.properties",
          "ostrel.token.endpoint.url=http://props/oauth2/token\nostrel.access.key.id=i\nostrel.access.key.secret=s\n");
    {
        accounttest::LogCapture log;
        auto chain = ClientAuthorizationProviderChain::getNewDefaultClientCredentialsProviderChain(newClock());
        EXPECT_EQ(chain->getTokenEndpointUrl(), "http://props/oauth2/token");
        auto lines = log.lines();
        // Two sources that fail and one that is chosen give one line each. A new source in the
        // default chain, or a change in its order, shows up here.
        ASSERT_EQ(lines.size(), 3u) << log.all();
        EXPECT_NE(lines[0].find("Unable to load credentials from ostrel.account.FromSystemProperties@"),
                  std::string::npos)
            << lines[0];
        EXPECT_NE(lines[0].find("@"), std::string::npos);
        EXPECT_NE(lines[0].find(": accessKeyId is required"), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find("FromOstrelCredentialsIniFile@"), std::string::npos);
        EXPECT_NE(lines[1].find(": trouble FromFile "), std::string::npos);
        EXPECT_NE(lines[2].find("Loading credentials from ostrel.account.FromDefaultOstrelCredentialsPropertiesFile@"),
                  std::string::npos);
        // These calls must go straight to the chosen source. Searching again would repeat the
        // failure lines and raise the count above three.
        chain->getScope();
        chain->getClientAuthorizer();
        EXPECT_EQ(log.lines().size(), 3u);  // chosen once
    }
    // The ini file comes before the properties file, system properties before both.
    write(home.ostrel() / "credentials.ini",
          "[default]\nostrel.token.endpoint.url=http://ini/oauth2/token\nostrel.access.key.id=i\n"
          "ostrel.access.key.secret=s\n");
    EXPECT_EQ(ClientAuthorizationProviderChain::getNewDefaultClientCredentialsProviderChain(newClock())
                  ->getTokenEndpointUrl(),
              "http://ini/oauth2/token");
    // These properties are set through static calls and do not end with the test's scope. Left in
    // place, they would be the first choice of default chains built by later tests, hence the
    // clearing at the end.
    SystemProperties::set(CredentialKeys::ACCESS_KEY_ID, "sys");
    SystemProperties::set(CredentialKeys::ACCESS_KEY_SECRET, "sys");
    SystemProperties::set(CredentialKeys::TOKEN_ENDPOINT_URL, "http://sys/oauth2/token");
    // A new chain is needed to see the properties, because a chain that has already chosen keeps
    // its source.
    auto chain = ClientAuthorizationProviderChain::getNewDefaultClientCredentialsProviderChain(newClock());
    EXPECT_EQ(chain->getTokenEndpointUrl(), "http://sys/oauth2/token");
    // Once chosen, the source is kept even when it starts to fail.
    SystemProperties::clear(CredentialKeys::ACCESS_KEY_ID);
    // The ini and properties files are still usable at this point, so the failure shows that the
    // chain does not fall back to them.
    EXPECT_EQ(sourceMessageOf([&] { chain->getScope(); }), "accessKeyId is required");
    SystemProperties::clear(CredentialKeys::ACCESS_KEY_SECRET);
    SystemProperties::clear(CredentialKeys::TOKEN_ENDPOINT_URL);
}

TEST(CredentialsSourcesTest, ChainWithoutUsableSource) {
    auto clock = newClock();
    accounttest::LogCapture log;
    // The endpoint is present but empty. A provider alone accepts that, as ExplicitCredentials
    // shows, but the chain does not take such a source as usable.
    ClientAuthorizationProviderChain chain(
        {std::make_shared<FromProperties>(clock, PropertyTable{{CredentialKeys::TOKEN_ENDPOINT_URL, ""},
                                                               {CredentialKeys::ACCESS_KEY_ID, "i"},
                                                               {CredentialKeys::ACCESS_KEY_SECRET, "s"}})});
    EXPECT_EQ(sourceMessageOf([&] { chain.getTokenEndpointUrl(); }), "Unable to load credentials from chain");
    // Even the clock comes from the chosen source, so without one this getter fails like the
    // others.
    EXPECT_EQ(sourceMessageOf([&] { chain.getClock(); }), "Unable to load credentials from chain");
    // A source passed over for an empty endpoint leaves no line, unlike one that throws, which the
    // chain logs.
    EXPECT_TRUE(log.lines().empty()) << log.all();

    // Without HOME, the home folder of the user's password database entry serves; without either, no chain.
    qev::test::setEnvironment(base::sys::HOME_VARIABLE, std::nullopt);
    // Which branch runs depends on the machine: an account with a password database entry takes
    // the first, one without it the second.
    if (const auto home = base::fs::homeFolder()) {
        EXPECT_EQ(FromDefaultOstrelCredentialsPropertiesFile::getDefaultOstrelCredentialsFile(),
                  *home / ".ostrel" / "credentials.properties");
        EXPECT_NO_THROW(ClientAuthorizationProviderChain::getNewDefaultClientCredentialsProviderChain(clock));
    } else {
        EXPECT_EQ(
            sourceMessageOf([&] { ClientAuthorizationProviderChain::getNewDefaultClientCredentialsProviderChain(clock); }),
            "file is required");
    }
    // HOME is still unset here, so the missing clock must be reported even where no credentials
    // path can be formed.
    EXPECT_EQ(
        sourceMessageOf([&] { ClientAuthorizationProviderChain::getNewDefaultClientCredentialsProviderChain(nullptr); }),
        "clock is required");
    // Removing HOME affected the whole process, so it is given a value again for the tests that
    // follow. That value is "/tmp", whatever it was before.
    qev::test::setEnvironment(base::sys::HOME_VARIABLE, "/tmp");
}

TEST(CredentialsSourcesTest, RunAsIdentityFile) {
    TempFolder dir;
    // The source looks at the folder's mode as well as the file's, as the last check shows, so the
    // folder has to start out closed to others.
    std::filesystem::permissions(dir.path, std::filesystem::perms(0700));
    auto file = dir.path / "access-token";
    std::string url = "file://" + file.string();
    FromRunAsIdFileProvider source(newClock(), url);
    EXPECT_EQ(source.getTokenEndpointUrl(), url);
    // The URL is known without the file, but an authorizer needs the file to exist. This failure
    // is thrown, whereas a file with too open a mode gives a null authorizer instead.
    EXPECT_EQ(sourceMessageOf([&] { source.getClientAuthorizer(); }),
              "Unable to get OSTREL Access Token.  File " + url +
                  " does not exist.  If you were trying to use runAsId, contact OSTREL support.");
    FromRunAsIdFileProvider https(newClock(), "https://h/token");
    EXPECT_EQ(
        sourceMessageOf([&] { https.getClientAuthorizer(); }),
        "Unable to get OSTREL Access Token; unable to convert url to file https://h/token.  If you were trying to "
        "use runAsId, contact OSTREL support.");
    EXPECT_EQ(source.getHttpMethod(), HttpMethods::GET);
    EXPECT_FALSE(source.getScope());
    auto request = source.getNewAccessTokenRequest();
    // The form holds the grant type alone, so neither a scope nor key material is sent along.
    EXPECT_EQ(request->toFormParams(), (FormParams{{"grant_type", {"identity"}}}));

    write(file, "{\"access_token\":\"run-as\",\"expires_in\":600}");
    // The stream leaves the file's mode to the process's umask, so it is set outright before the
    // file is expected to be accepted.
    std::filesystem::permissions(file, std::filesystem::perms(0600));
    EXPECT_TRUE(source.getClientAuthorizer());
    // The token is read from the file, unsigned, through the chain like any source.
    auto chain = std::make_shared<ClientAuthorizationProviderChain>(
        std::vector<std::shared_ptr<ClientAuthorizationRequestProvider>>{
            std::make_shared<FromRunAsIdFileProvider>(newClock(), url)});
    auto provider = OstrelAccessTokenProvider::builder().setClientAuthorizationRequestProvider(chain).build();
    EXPECT_EQ(provider->get(), "run-as");
    provider->close();

    // Writable by others: skipped, with a debug line.
    std::filesystem::permissions(file, std::filesystem::perms(0666));
    {
        accounttest::LogCapture log;
        EXPECT_FALSE(source.getClientAuthorizer());
        EXPECT_EQ(log.count("is writable by other users"), 1u) << log.all();
        ClientAuthorizationProviderChain untrusted({std::make_shared<FromRunAsIdFileProvider>(newClock(), url)});
        // Inside a chain the null authorizer counts as a source that cannot be used, and with no
        // other source the chain as a whole fails.
        EXPECT_EQ(sourceMessageOf([&] { untrusted.getTokenEndpointUrl(); }), "Unable to load credentials from chain");
    }
    std::filesystem::permissions(file, std::filesystem::perms(0600));
    // The file is back at 0600, so only the folder's mode can cause the refusal. Whoever may write
    // to the folder could replace the file in it.
    std::filesystem::permissions(dir.path, std::filesystem::perms(0777));
    EXPECT_FALSE(source.getClientAuthorizer());
    std::filesystem::permissions(dir.path, std::filesystem::perms(0700));
}

}  // namespace
