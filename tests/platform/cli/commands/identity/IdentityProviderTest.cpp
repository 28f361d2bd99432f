// The "identity provider" commands in process against the fake authentication service.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json.hpp>
#include <string>
#include <vector>

#include "base/text/Base64.h"
#include "platform/cli/CommandRegistry.h"
#include "platform/cli/util/ConsoleFormatHelper.h"
#include "support/CommandHarness.h"
#include "support/Quoted.h"

namespace {

using qev::test::CommandHarness;
using qev::test::CommandRun;
using ::testing::HasSubstr;
using H = ostrel::platform::cli::ConsoleFormatHelper;

// The percent-encoded form of "zri:ostrel-dev:account::R1:realm/R1": %3A stands for a colon and
// %2F for a slash. The R1 in it must agree with the realm that SetUp() lets the account service
// answer.
const std::string REALM_SEGMENT = "zri%3Aostrel-dev%3Aaccount%3A%3AR1%3Arealm%2FR1";
const std::string PROVIDERS = "/authentication/v1.1/realms/" + REALM_SEGMENT + "/samlIdentityProviders";
const std::string IDP = "zri:ostrel-dev:account::R1:samlIdentityProvider/P1";
// Ends in IDP with its colons and slash encoded by hand, so a change to IDP has to be repeated
// here.
const std::string IDP_PATH = PROVIDERS + "/zri%3Aostrel-dev%3Aaccount%3A%3AR1%3AsamlIdentityProvider%2FP1";
// Serves both as the service's answer and as the expected output of --json, which shows that the
// JSON form passes every field on unchanged.
const std::string PROVIDER_JSON =
    R"({"samlIdentityProviderZri":")" + IDP +
    R"(","name":"Corp","identityProviderTemplateId":"generic","entityId":"https://idp","ssoLoginUrl":"https://idp/sso",)"
    R"("created":"2024-03-01T10:00:30Z","enabled":false,"callback":"https://cb","spMetadataUrl":"https://sp/m","spCertificateUrl":"https://sp/c"})";

// Expected text is styled with the CLI's own helper, so the tests fix which parts are styled
// without spelling out the codes.
std::string bold(const std::string& text) {
    return H(true).bold(text);
}
std::string zri(const std::string& text) {
    return H(true).formatZri(text);
}

// Runs commands through a harness with two fake services: account, which supplies the realm, and
// authentication, which holds the providers. Tests set answers on fake_, call run() and read the
// provider requests back, with the realm lookup filtered out.
class IdentityProviders : public ::testing::Test {
protected:
    void SetUp() override {
        // Points at an object reached through harness_, which owns it; the pointer is valid as
        // long as the fixture lives and must not be deleted.
        fake_ = &harness_.platform({{"authentication", "v1.1"}, {"account", "v1"}});
        const std::string url = fake_->url();
        fake_->serveEveryApi();
        fake_->on("GET", "/account/v1/app/me", support::Reply::json(R"({"realm":"R1"})"));
    }
    CommandRun run(const std::vector<std::string>& args) const { return harness_.run(args); }
    // The requests to the authentication service.
    std::vector<support::RecordedRequest> providerRequests() const {
        // rfind() with start position 0 can only match at the beginning, so this keeps paths that
        // start with the service's prefix. The lookup of the realm at the account service is left
        // out, which lets tests expect exactly one request.
        std::vector<support::RecordedRequest> out;
        for (const auto& request : fake_->apiRequests()) {
            if (request.path.rfind("/authentication/v1.1/", 0) == 0) out.push_back(request);
        }
        return out;
    }
    // Checks the form of the two tracing headers, as their values differ from run to run. 36 is
    // the length of a UUID in text form. A header that is missing becomes an empty string, which
    // fails both checks instead of throwing.
    static void expectIds(const support::RecordedRequest& request) {
        EXPECT_EQ(request.header("X-Correlation-ID").value_or("").size(), 36u);
        EXPECT_EQ(request.header("X-Request-ID").value_or("").rfind("REQ-", 0), 0u);
    }

    CommandHarness harness_{ostrel::platform::cli::registerCommandFamilies};
    support::FakePlatform* fake_ = nullptr;
};

TEST_F(IdentityProviders, CreateSendsTheFileBytesAndTheSourceAsTyped) {
    const std::string metadata = "<EntityDescriptor\nentityID=\"x\">\r\n</EntityDescriptor>\n";
    // The line ends are mixed on purpose of the comparison below, which encodes the same string:
    // the file has to reach the service byte for byte.
    harness_.home().write("idp.xml", metadata);
    const std::string source = (harness_.home().path() / "idp.xml").string();
    fake_->on("POST", PROVIDERS, support::Reply::json(PROVIDER_JSON));
    const auto verbose = run({"identity", "provider", "create", "Corp", "generic", source, "--entity-id=https://idp"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out, "SAML identity provider " + zri(IDP) + " has been created\n\nUse " +
                               bold("qev identity provider show <provider ZRI>") +
                               " to show SAML identity provider details\nUse " +
                               bold("qev identity provider enable <provider ZRI>") + " to enable SAML identity provider\n");
    const auto requests = providerRequests();
    // Stops the test here if the count is wrong, since the lines below index the first element.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query, "") << "no validateOnly on a create";
    expectIds(requests[0]);
    // metadataContent carries the encoded file and metadataSource the path as it was typed.
    // quoted() supplies the quotation marks and escapes itself, so a path with backslashes still
    // gives valid JSON; that is why no quotes surround it in the literal.
    EXPECT_EQ(boost::json::parse(requests[0].body),
              boost::json::parse(R"({"name":"Corp","identityProviderTemplateId":"generic","metadataContent":")" +
                                 base::text::base64Encode(metadata) + R"(","metadataSource":)" + qev::test::quoted(source) +
                                 R"(,"entityId":"https://idp"})"));
    EXPECT_EQ(run({"identity", "provider", "create", "Corp", "generic", source, "--quiet"}).out, IDP + "\n");
    EXPECT_EQ(boost::json::parse(run({"identity", "provider", "create", "Corp", "generic", source, "--json"}).out),
              boost::json::parse(PROVIDER_JSON));
}

TEST_F(IdentityProviders, MetadataSourcesThatCannotBeReadStopBeforeTheService) {
    const std::string folder = harness_.home().path().string();
    // A folder, a missing file and two http addresses, spread over create, validate and update, so
    // all three commands are shown to read the metadata before they call the authentication
    // service.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"identity", "provider", "create", "Corp", "generic", folder}, " is a directory. A file was expected"},
        {{"identity", "provider", "create", "Corp", "generic", "no-such.xml"}, "does not exist"},
        {{"identity", "provider", "metadata", "validate", "generic", "http://idp.example/m.xml"}, "https only"},
        {{"identity", "provider", "update", IDP, "--metadata-source=http://idp.example/m.xml"}, "https only"},
    };
    for (const auto& c : cases) {
        fake_->clearRecords();
        const auto result = run(c.args);
        EXPECT_EQ(result.exitCode, 3);
        EXPECT_THAT(result.err, HasSubstr(c.message));
        // Looks only at the authentication service, so a realm lookup beforehand would not fail
        // this check.
        EXPECT_TRUE(providerRequests().empty());
    }
}

TEST_F(IdentityProviders, UpdateSendsOnlyTheGivenFields) {
    fake_->on("PATCH", IDP_PATH, support::Reply::json(PROVIDER_JSON));
    const auto verbose = run({"identity", "provider", "update", IDP, "--name=New name"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out, "SAML identity provider " + zri(IDP) + " has been updated\n");
    const auto requests = providerRequests();
    ASSERT_EQ(requests.size(), 1u);
    // An exact comparison: fields that were not given must be absent, not sent as null or as empty
    // text.
    EXPECT_EQ(boost::json::parse(requests[0].body), boost::json::parse(R"({"name":"New name"})"));
    expectIds(requests[0]);
    EXPECT_EQ(run({"identity", "provider", "update", IDP, "--name=n", "--quiet"}).out, "");

    fake_->clearRecords();
    // An update without a single field is refused locally with exit code 3, and no request goes to
    // the service.
    const auto none = run({"identity", "provider", "update", IDP});
    EXPECT_EQ(none.exitCode, 3);
    EXPECT_THAT(none.err, HasSubstr("You must specify at least one of the parameters --name, --metadata-source, "
                                    "--sso-login-url, --entity-id"));
    EXPECT_TRUE(providerRequests().empty());
}

TEST_F(IdentityProviders, ProviderNamesOfAnotherKindAreRefused) {
    // The ZRI is well formed but names an app, so it is its entity type that leads to the refusal,
    // before any provider request.
    for (const std::string command : {"show", "enable", "disable", "delete"}) {
        fake_->clearRecords();
        const auto result = run({"identity", "provider", command, "zri:ostrel-dev:account::R1:app/A1"});
        EXPECT_EQ(result.exitCode, 3) << command;
        EXPECT_THAT(result.err,
                    HasSubstr("Unexpected ZRI entity type for requested resource : zri:ostrel-dev:account::R1:app/A1"));
        EXPECT_TRUE(providerRequests().empty()) << command;
    }
}

TEST_F(IdentityProviders, EnableDisableAndDelete) {
    // Enabling and disabling are POST requests to a path below the provider, while deleting uses
    // the provider's own path. The verb column is the word expected in the printed message.
    const struct {
        std::string command;
        std::string method;
        std::string path;
        std::string verb;
    } cases[] = {
        {"enable", "POST", IDP_PATH + "/enable", "enabled"},
        {"disable", "POST", IDP_PATH + "/disable", "disabled"},
        {"delete", "DELETE", IDP_PATH, "deleted"},
    };
    for (const auto& c : cases) {
        fake_->on(c.method, c.path, support::Reply::json("", 204));
        // Clears the quiet run of the previous command, otherwise the count of one below would be
        // wrong from the second round on.
        fake_->clearRecords();
        const auto verbose = run({"identity", "provider", c.command, IDP});
        ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
        EXPECT_EQ(verbose.out, "SAML identity provider " + zri(IDP) + " has been " + c.verb + "\n");
        const auto requests = providerRequests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, c.method);
        expectIds(requests[0]);
        const auto quiet = run({"identity", "provider", c.command, IDP, "--quiet"});
        EXPECT_EQ(quiet.exitCode, 0);
        EXPECT_EQ(quiet.out, "");
    }
}

TEST_F(IdentityProviders, ListUsesOnePageAndFittedWidths) {
    // The second item has only a name, so the row must cope with a missing ZRI and a missing
    // enabled value. The pageToken announces more items that are not to be fetched.
    fake_->on("GET", PROVIDERS,
              support::Reply::json(R"({"limit":5,"pageToken":"more","items":[)" + PROVIDER_JSON +
                                   R"(,{"name":"a display name of thirty chars"}]})"));
    // A column is as wide as its longest entry plus 10. The provider's ZRI has 50 characters, more
    // than the 26 of its title, which gives 60; the longer display name has 30, which gives the 40
    // used below.
    const int zriWidth = static_cast<int>(IDP.size()) + 10;
    const std::string hint = "\n\nUse " + bold("qev identity provider show <provider ZRI>") +
                             " to display more information about SAML identity provider\n";
    const auto verbose = run({"identity", "provider", "list", "--limit=5", "--enabled=false"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.out, bold(H::padRight("SAML identity provider ZRI", zriWidth)) + bold(H::padRight("display name", 40)) +
                               bold("enabled") + "\n" + zri(H::padRight(IDP, zriWidth)) + H::padRight("Corp", 40) +
                               "false\n" + H::padRight("", zriWidth) + "a display name of thirty chars          " + hint);
    const auto requests = providerRequests();
    ASSERT_EQ(requests.size(), 1u);
    // The query has a fixed order, enabled before limit, although the options were typed the other
    // way round.
    EXPECT_EQ(requests[0].query, "enabled=false&limit=5");
    expectIds(requests[0]);
    // The item without a ZRI still takes a line, which explains the second line break.
    EXPECT_EQ(run({"identity", "provider", "list", "--quiet"}).out, IDP + "\n\n");
    // Without --limit the command asks for 100 items, and without --enabled that key is not sent
    // at all.
    EXPECT_EQ(providerRequests().back().query, "limit=100");

    fake_->on("GET", PROVIDERS, support::Reply::json(R"({"items":[]})"));
    // With no items the titles alone set the widths: 26 + 10 = 36 and 12 + 10 = 22. The hint is
    // printed even for an empty list.
    EXPECT_EQ(run({"identity", "provider", "list"}).out, bold(H::padRight("SAML identity provider ZRI", 36)) +
                                                            bold(H::padRight("display name", 22)) + bold("enabled") + hint);
    EXPECT_EQ(run({"identity", "provider", "list", "--quiet"}).out, "");
    EXPECT_EQ(boost::json::parse(run({"identity", "provider", "list", "--json"}).out),
              boost::json::parse(R"({"samlIdentityProviders":[]})"));
    // Values of the wrong kind end with 1, the code for a faulty command line, unlike the 3 of
    // commands that fail later.
    EXPECT_EQ(run({"identity", "provider", "list", "--enabled=yes"}).exitCode, 1);
    EXPECT_EQ(run({"identity", "provider", "list", "--limit=many"}).exitCode, 1);
}

TEST_F(IdentityProviders, ShowInEveryForm) {
    fake_->on("GET", IDP_PATH, support::Reply::json(PROVIDER_JSON));
    const auto verbose = run({"identity", "provider", "show", IDP});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // The label is padded to 25 inside the bold text, so the values line up whatever the style
    // codes add.
    const auto line = [](const std::string& label, const std::string& value) {
        return bold(H::padRight(label, 25)) + value + "\n";
    };
    // A blank line stands before and after the block, and a value of false is written out instead
    // of being left empty.
    EXPECT_EQ(verbose.out, "\n" + line("ZRI", zri(IDP)) + line("name", "Corp") + line("template ID", "generic") +
                               line("entity ID", "https://idp") + line("SSO login URL", "https://idp/sso") +
                               line("created", "2024-03-01T10:00:30Z") + line("enabled", "false") +
                               line("callback", "https://cb") + line("SP metadata URL", "https://sp/m") +
                               line("SP certificate URL", "https://sp/c") + "\n");
    // The quiet form gives the display name here, whereas create and list print the ZRI.
    EXPECT_EQ(run({"identity", "provider", "show", IDP, "--quiet"}).out, "Corp\n");
    EXPECT_EQ(boost::json::parse(run({"identity", "provider", "show", IDP, "--json"}).out),
              boost::json::parse(PROVIDER_JSON));
}

TEST_F(IdentityProviders, MetadataValidateAsksTheServiceOnly) {
    harness_.home().write("idp.xml", "<m/>");
    const std::string source = (harness_.home().path() / "idp.xml").string();
    // Validation goes to the same path as a create. The answer has no ZRI, and the command has to
    // do without one.
    fake_->on("POST", PROVIDERS,
              support::Reply::json(R"({"name":"CLI-IDP-VALIDATION-CHECK","entityId":"https://idp","ssoLoginUrl":"https://idp/sso"})"));
    const auto verbose = run({"identity", "provider", "metadata", "validate", "generic", source});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // Both titles sit in a single bold text, unlike the lists, which style each title separately.
    // The column is 36 wide although the entity ID has only 11 characters, so the rule of longest
    // entry plus 10 does not apply.
    EXPECT_EQ(verbose.out,
              bold(H::padRight("entity ID", 36) + "SSO login URL") + "\n" + H::padRight("https://idp", 36) +
                  "https://idp/sso\n\nUse " +
                  bold("qev identity provider create <identity provider display name> <identity provider template Id> "
                       "<url or path to metadata file>") +
                  " to create SAML identity provider\n");
    const auto requests = providerRequests();
    ASSERT_EQ(requests.size(), 1u);
    // This key is what sets the request apart from a real create, where the query must be empty.
    EXPECT_EQ(requests[0].query, "validateOnly=true");
    // The body needs a name although the user gives none, so the command sends a constant of its
    // own.
    EXPECT_EQ(boost::json::parse(requests[0].body),
              boost::json::parse(R"({"name":"CLI-IDP-VALIDATION-CHECK","identityProviderTemplateId":"generic",)"
                                 R"("metadataContent":")" + base::text::base64Encode("<m/>") +
                                 R"(","metadataSource":)" + qev::test::quoted(source) + "}"));
    EXPECT_EQ(run({"identity", "provider", "metadata", "validate", "generic", source, "--quiet"}).out, "");
}

TEST_F(IdentityProviders, TemplateListInEveryForm) {
    // Templates do not belong to a realm: the path has no realm segment.
    fake_->on("GET", "/authentication/v1.1/samlIdentityProvidersTemplates",
              support::Reply::json(R"({"items":[{"id":"generic-template-id","name":"Generic"},{"id":"okta","name":"O"}]})"));
    const auto verbose = run({"identity", "provider", "template", "list", "--limit=3"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
    // The longest ID has 19 characters, so the column is 19 + 10 = 29 wide, by the same rule as
    // the provider list.
    EXPECT_EQ(verbose.out, bold(H::padRight("ID", 29)) + bold("name") + "\n" + H::padRight("generic-template-id", 29) +
                               "Generic\n" + H::padRight("okta", 29) + "O\n");
    const auto requests = providerRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query, "limit=3");
    expectIds(requests[0]);
    EXPECT_EQ(run({"identity", "provider", "template", "list", "--quiet"}).out, "generic-template-id\nokta\n");
    // The service's "items" come out under "samlIdentityProviderTemplates", with the entries
    // themselves unchanged.
    EXPECT_EQ(boost::json::parse(run({"identity", "provider", "template", "list", "--json"}).out),
              boost::json::parse(R"({"samlIdentityProviderTemplates":[{"id":"generic-template-id","name":"Generic"},)"
                                 R"({"id":"okta","name":"O"}]})"));
}

}  // namespace
