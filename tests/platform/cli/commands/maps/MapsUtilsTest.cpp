/*
 * Checks how an authorization project ZRI is turned into a map project ZRI, and how the two scope
 * helpers act on an execution context. The conversion tests are plain tables of texts. The scope
 * tests use a harness with a credentials file, which some of them edit before they create the
 * context, and then compare the credentials and the run's scope before and after the call.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/cli/CommandRegistry.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/commands/maps/MapsUtils.h"
#include "platform/cli/credentials/Credentials.h"
#include "support/CommandHarness.h"
#include "support/TempDir.h"

namespace {

using ostrel::platform::cli::commands::maps::MapsUtils;
using ostrel::platform::cli::credentials::Credentials;

// Returns the message of the refusal, or a fixed text if the conversion succeeds, so that a
// comparison fails readably. Exceptions of other types pass through and fail the test.
std::string failureOf(const std::optional<std::string>& text) {
    try {
        MapsUtils::getMapProjectZri(text);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "no failure";
}

TEST(MapsUtilsMapProjectZri, ProjectNamesOfBothPartitionsGiveTheirMapProjectNames) {
    // What follows the project ID is dropped, be it a further segment or a bare slash. In the last
    // row both occurrences of :project disappear, so org:projectx:project/p1 becomes orgx:p1.
    const std::pair<const char*, const char*> cases[] = {
        {"zri:ostrel:authorization::acme:project/roads", "zri:ostrel:map-project::acme:roads"},
        {"zri:ostrel-dev:authorization::acme:project/roads", "zri:ostrel-dev:map-project::acme:roads"},
        {"zri:ostrel:authorization::acme:project/roads/extra", "zri:ostrel:map-project::acme:roads"},
        {"zri:ostrel:authorization::acme:project/roads/", "zri:ostrel:map-project::acme:roads"},
        {"zri:ostrel:authorization::org:projectx:project/p1", "zri:ostrel:map-project::orgx:p1"},
    };
    for (const auto& [project, mapProject] : cases) EXPECT_EQ(MapsUtils::getMapProjectZri(project), mapProject);
}

TEST(MapsUtilsMapProjectZri, OtherNamesAreRefusedWithTheGivenText) {
    // Matching respects case, and the two cn partitions are refused along with other resource
    // kinds and the empty text. The message repeats the input unchanged.
    for (const char* text : {
             "zri:ostrel:authorization::acme:project",   // no project id
             "zri:ostrel:authorization::acme:project/",  // only a trailing slash
             "zri:ostrel-cn:authorization::acme:project/roads",
             "zri:ostrel-cn-dev:authorization::acme:project/roads",
             "ZRI:OSTREL:authorization::acme:project/roads",
             "zri:ostrel:data::acme:catalog/roads",
             "",
         }) {
        EXPECT_EQ(failureOf(std::string(text)), std::string("Invalid project ZRI format: ") + text);
    }
    // An absent value is told apart from an empty one: its message ends with the word null.
    EXPECT_EQ(failureOf(std::nullopt), "Invalid project ZRI format: null");
}

class MapsUtilsScope : public ::testing::Test {
protected:
    // Using harness_ here is fine although it is declared further down, since members are
    // initialized before the constructor body runs.
    MapsUtilsScope() { harness_.platform(); }
    // Replaces a text of the harness's credentials file.
    void rewriteCredentials(const std::string& from, const std::string& to) {
        const std::string name = ".ostrel/credentials.properties";
        std::string text = qev::test::readFile(harness_.home().path() / name);
        const auto at = text.find(from);
        // A failed ASSERT leaves this helper but not the test that called it. It also guards the
        // replace below, which would throw if given npos. Just the first occurrence is replaced.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        harness_.home().write(name, text);
    }
    qev::test::CommandHarness harness_{ostrel::platform::cli::registerCommandFamilies};
};

TEST_F(MapsUtilsScope, IgnoringTheProjectScopeKeepsTheIdentityAndTheRunsScope) {
    // Puts a scope line in front of the client ID line. The replacement ends with the searched
    // text, so the ID's value stays attached to its key.
    rewriteCredentials("ostrel.client.id=", "ostrel.token.scope=file-scope\nostrel.client.id=");
    auto context = harness_.context();
    // Has to be a copy. With a reference, the checks below would compare the changed credentials
    // with themselves.
    const Credentials before = context->getCredentials();
    ASSERT_EQ(before.scope, "file-scope");
    // The scope is the four-letter text null, not an absent value, and it must survive the call.
    // Only the scope inside the credentials is removed.
    context->switchScope("null");
    MapsUtils::ignoreProjectScope(*context);
    const Credentials& after = context->getCredentials();
    EXPECT_EQ(after.accessKey, before.accessKey);
    EXPECT_EQ(after.secretKey, before.secretKey);
    EXPECT_EQ(after.clientId, before.clientId);
    EXPECT_EQ(after.userId, before.userId);
    EXPECT_EQ(after.endpointUrl, before.endpointUrl);
    EXPECT_EQ(after.environment, before.environment);
    EXPECT_EQ(after.apiLookupUrl, before.apiLookupUrl);
    EXPECT_EQ(after.scope, std::nullopt);
    EXPECT_EQ(context->scope(), "null");
}

// The counterpart of the previous test: the run's scope changes, and the credentials do not take
// it over.
TEST_F(MapsUtilsScope, UpdatingTheProjectScopeSetsTheRunsScopeOnly) {
    auto context = harness_.context();
    MapsUtils::updateProjectScope(*context, "zri:ostrel:authorization::acme:project/roads");
    EXPECT_EQ(context->scope(), "zri:ostrel:authorization::acme:project/roads");
    EXPECT_EQ(context->getScope(), "zri:ostrel:authorization::acme:project/roads");
    EXPECT_EQ(context->getCredentials().scope, std::nullopt);
}

TEST_F(MapsUtilsScope, ABlankIdentityMemberFailsAndLeavesCredentialsAndScopeAsTheyWere) {
    // Leaves the key in place with nothing after it; a blank value is reported in the same way as
    // a missing property.
    rewriteCredentials("ostrel.user.id=harness-user", "ostrel.user.id=");
    auto context = harness_.context();
    // Copied before the calls so that it can show whether they changed anything.
    const Credentials loaded = context->getCredentials();
    context->switchScope("before");
    // Both helpers run on the same context, one after the other. Each must fail before it alters
    // the credentials or the scope, so the marker before is still there after both rounds.
    for (const bool update : {false, true}) {
        try {
            if (update) {
                MapsUtils::updateProjectScope(*context, "zri:ostrel:authorization::acme:project/roads");
            } else {
                MapsUtils::ignoreProjectScope(*context);
            }
            ADD_FAILURE() << "no failure";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "ostrel.user.id property is missing");
        }
        EXPECT_EQ(context->getCredentials(), loaded);
        EXPECT_EQ(context->scope(), "before");
    }
}

}  // namespace
