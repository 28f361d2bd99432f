// The secrets of a run (the access key secret, the bearer token, the proxy password, the Authorization headers sent)
// never reach standard output, standard error or any file the run writes: every command of the table runs at every
// verbosity and in every output format against the fake platform, behind a proxy that wants the password, while the
// platform answers a sign-in, a redirect, a 401, and a refused sign-in and a 500 whose bodies echo the request with
// its headers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <boost/json.hpp>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/sys/Platform.h"
#include "platform/cli/CommandGroup.h"
#include "platform/cli/CommandRegistry.h"
#include "support/FakeAccountService.h"
#include "support/ForwardProxy.h"
#include "support/LastPortHold.h"
#include "support/QevRunner.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qev::test::QevRunner;
using qev::test::RunResult;
using qev::test::TempDir;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The two names carry no marker, as an access key id and a proxy user may show up in output. The
// three secret values below all start with the same marker, which lets one search text stand for
// them; a further secret needs that marker too, or its own entry in markers().
const std::string ACCESS_KEY_ID = "e2e-access-key";
const std::string ACCESS_KEY_SECRET = "SECRETMARKER-ak-secret-7f3a";
// Every token the fake account service hands out is expected to begin with this text. It is longer
// than the common marker on purpose of use: withoutPrintedTokens cuts out tokens by this prefix,
// while the key secret and the proxy password, which continue differently after the marker, stay
// in the text and are still found.
const std::string TOKEN_PREFIX = "SECRETMARKER-token-";
const std::string PROXY_USER = "proxy-user";
const std::string PROXY_PASSWORD = "SECRETMARKER-proxy-pw-91c2";
// Sign-in with this scope is refused with an answer that echoes the request.
const std::string REFUSED_SCOPE = "refused-project";

// One command line of the table. Every new command that signs in or talks to the platform adds a row.
struct CommandRow {
    // Used to label a case in failure messages. Nothing looks a row up by it; the coverage test at
    // the end goes by the words in args.
    std::string name;
    // Holds the name of an environment variable, which QevRunner::fromEnvironment turns into the
    // program to run. The value also decides whether the row counts in the coverage test, which
    // takes the QEV_BINARY rows and passes over the others.
    const char* binary;  // QEV_BINARY (the shipped one) or QEV_TEST_CLI
    // The leading words name the command and the rest are its arguments. The coverage test relies
    // on that order, so an option placed before the command words would leave the command
    // uncovered.
    std::vector<std::string> args;
    // Compared exactly, and it is one value for all verbosities and formats of the row. Many rows
    // expect 3 or 4, since the fake platform has handlers for a few paths only; a failing command
    // prints an error, which is output to be searched like any other.
    int exitCode;
    // Searched in standard output and standard error joined together, so a row need not say which
    // of the two a format uses. It shows that the run got as far as intended, for instance to the
    // 500 answer and not to some earlier error with the same exit code.
    std::string shows;  // a text standard output or standard error holds in every format; empty for none
    // True demands at least one token request, and a logged POST to the token address at every
    // verbosity but off. False demands nothing: a sign-in by such a row is not reported, it just
    // is not required.
    bool signsIn;
    // Loosens the search of standard output alone, by cutting the tokens out of it first. Standard
    // error and the files of the run are searched in full for such a row as well.
    bool printsToken = false;   // the bearer token is the command's result on standard output, nowhere else
    // The default values of these last two fields let a row stop after signsIn. A row that needs
    // this one has to spell out printsToken before it, as the fields are filled by position:
    // false, false, true means no sign-in, no printed token, port held.
    bool lastPortHeld = false;  // runs while this process holds the last TCP port (LastPortHold)
};

// Built on the first call and left unchanged afterwards, so references into it stay good for the
// whole run. Adding a row shifts the rows behind it into other shards, and the first twelve have a
// special part in the test body, so new rows belong further down.
const std::vector<CommandRow>& commandTable() {
    // Fields are filled in the order name, binary, args, exitCode, shows, signsIn, printsToken,
    // lastPortHeld. The api-token-get row, for example, ends in 0, TOKEN_PREFIX, true, true: it
    // succeeds, shows a text with the token prefix, signs in, and is allowed to print the token on
    // standard output.
    static const std::vector<CommandRow> rows{
        {"help", "QEV_BINARY", {"--help"}, 0, "Usage: qev", false},
        {"sign-in", "QEV_TEST_CLI", {"test", "token-length"}, 0, "", true},
        {"redirect", "QEV_TEST_CLI", {"test", "fetch", "/moved"}, 0, "200", true},
        {"listing", "QEV_TEST_CLI", {"test", "layers", "--catalog", "c1"}, 0, "roads", true},
        {"unauthorized", "QEV_TEST_CLI", {"test", "fetch", "/denied"}, 3, "401", true},
        {"server-error-echoing-the-request", "QEV_TEST_CLI", {"test", "fetch", "/broken"}, 3, "500", true},
        {"sign-in-refused-echoing-the-request",
         "QEV_TEST_CLI",
         {"test", "fetch", "/catalogs", "--scope", REFUSED_SCOPE},
         3,
         "Unable to authenticate",
         true},
        {"api-list", "QEV_BINARY", {"api", "list"}, 0, "/config/v1", true},
        {"api-get", "QEV_BINARY", {"api", "get", "zri:ostrel-dev:data:::c1"}, 0, "/config/v1", true},
        {"api-service-show", "QEV_BINARY", {"api", "service", "show", "--service-id", "SERVICE-1"}, 0, "", true},
        {"api-token-get", "QEV_BINARY", {"api", "token", "get", "--scope", "project-1"}, 0, TOKEN_PREFIX, true, true},
        {"version-show", "QEV_BINARY", {"version", "show"}, 0, "0.", false},
        {"version-update", "QEV_BINARY", {"version", "update"}, 0, "", false},
        {"version-publish",
         "QEV_BINARY",
         {"version", "publish", "com.ostrel.platform", "cli", "9.9.9", "--file", "artifact.zip"},
         0,
         "9.9.9",
         true},
        {"catalog-create",
         "QEV_BINARY",
         {"catalog", "create", "cat1", "N", "--summary", "s", "--description", "d"},
         3,
         "Failed to create catalog cat1",
         true},
        {"catalog-list", "QEV_BINARY", {"catalog", "list"}, 3, "Failed to get list of catalogs", true},
        {"catalog-show", "QEV_BINARY", {"catalog", "show", "zri:ostrel-dev:data:::c1"}, 4, "does not exist", true},
        {"catalog-update",
         "QEV_BINARY",
         {"catalog", "update", "zri:ostrel-dev:data:::c1", "--name", "n"},
         4,
         "does not exist",
         true},
        {"catalog-delete", "QEV_BINARY", {"catalog", "delete", "zri:ostrel-dev:data:::c1"}, 4, "does not exist", true},
        {"catalog-inspect",
         "QEV_BINARY",
         {"catalog", "inspect", "zri:ostrel-dev:data:::c1"},
         4,
         "does not exist",
         true},
        {"catalog-version-delete",
         "QEV_BINARY",
         {"catalog", "version", "delete", "zri:ostrel-dev:data:::c1", "5"},
         4,
         "does not exist",
         true},
        {"catalog-permission-grant",
         "QEV_BINARY",
         {"catalog", "permission", "grant", "zri:ostrel-dev:data:::c1", "--user", "u1", "--read"},
         4,
         "does not exist",
         true},
        {"catalog-permission-revoke",
         "QEV_BINARY",
         {"catalog", "permission", "revoke", "zri:ostrel-dev:data:::c1", "--user", "u1", "--cross-realm"},
         4,
         "does not exist",
         true},
        {"catalog-permission-list",
         "QEV_BINARY",
         {"catalog", "permission", "list", "zri:ostrel-dev:data:::c1"},
         3,
         "",
         true},
        {"catalog-dependency-list",
         "QEV_BINARY",
         {"catalog", "dependency", "list", "zri:ostrel-dev:data:::c1"},
         4,
         "",
         true},
        {"catalog-layer-add",
         "QEV_BINARY",
         {"catalog", "layer", "add", "zri:ostrel-dev:data:::c1", "l1", "L1", "--versioned", "--summary", "s",
          "--description", "d"},
         4,
         "does not exist",
         true},
        {"catalog-layer-update",
         "QEV_BINARY",
         {"catalog", "layer", "update", "zri:ostrel-dev:data:::c1", "l1"},
         4,
         "does not exist",
         true},
        {"catalog-layer-show",
         "QEV_BINARY",
         {"catalog", "layer", "show", "zri:ostrel-dev:data:::c1", "l1"},
         4,
         "does not exist",
         true},
        {"catalog-layer-delete",
         "QEV_BINARY",
         {"catalog", "layer", "delete", "zri:ostrel-dev:data:::c1", "l1"},
         4,
         "does not exist",
         true},
        {"catalog-layer-inspect",
         "QEV_BINARY",
         {"catalog", "layer", "inspect", "zri:ostrel-dev:data:::c1", "l1"},
         4,
         "does not exist",
         true},
        {"catalog-layer-notification-create",
         "QEV_BINARY",
         {"catalog", "layer", "notification", "create", "zri:ostrel-dev:data:::c1", "s1", "--source-catalog",
          "zri:ostrel-dev:data:::c1", "--source-layers", "l1"},
         3,
         "/apis/notification/v2",
         true},
        {"catalog-layer-notification-delete",
         "QEV_BINARY",
         {"catalog", "layer", "notification", "delete", "zri:ostrel-dev:data:::c1", "s1"},
         3,
         "/apis/notification/v2",
         true},
        {"catalog-layer-notification-list",
         "QEV_BINARY",
         {"catalog", "layer", "notification", "list", "zri:ostrel-dev:data:::c1", "s1"},
         3,
         "/apis/notification/v2",
         true},
        {"catalog-layer-subscription-create",
         "QEV_BINARY",
         {"catalog", "layer", "subscription", "create", "sub-1", "change", "zri:ostrel-dev:data:::c1", "l1",
          "zri:ostrel-dev:data:::c1", "l2"},
         4,
         "Failed to create subscription",
         true},
        {"catalog-layer-subscription-delete",
         "QEV_BINARY",
         {"catalog", "layer", "subscription", "delete", "zri:ostrel-dev:data:::sub-1"},
         4,
         "Failed to delete subscription",
         true},
        {"catalog-layer-subscription-list",
         "QEV_BINARY",
         {"catalog", "layer", "subscription", "list"},
         4,
         "Failed to list subscriptions",
         true},
        {"catalog-layer-subscription-show",
         "QEV_BINARY",
         {"catalog", "layer", "subscription", "show", "zri:ostrel-dev:data:::sub-1"},
         4,
         "Failed to show subscription",
         true},
        {"catalog-layer-stream-get",
         "QEV_BINARY",
         {"catalog", "layer", "stream", "get", "zri:ostrel-dev:data:::c1", "l1", "--limit", "1"},
         4,
         "does not exist",
         true},
        {"catalog-layer-stream-put",
         "QEV_BINARY",
         {"catalog", "layer", "stream", "put", "zri:ostrel-dev:data:::c1", "l1", "--delimiter", ","},
         4,
         "does not exist",
         true},
        {"catalog-layer-stream-ingest",
         "QEV_BINARY",
         {"catalog", "layer", "stream", "ingest", "zri:ostrel-dev:data:::c1", "l1", "--delimiter", ","},
         4,
         "does not exist",
         true},
        {"catalog-layer-partition-put",
         "QEV_BINARY",
         {"catalog", "layer", "partition", "put", "zri:ostrel-dev:data:::c1", "l1"},
         4,
         "does not exist",
         true},
        {"catalog-layer-partition-delete",
         "QEV_BINARY",
         {"catalog", "layer", "partition", "delete", "zri:ostrel-dev:data:::c1", "l1", "--filter=a==b"},
         4,
         "does not exist",
         true},
        {"catalog-layer-partition-get",
         "QEV_BINARY",
         {"catalog", "layer", "partition", "get", "zri:ostrel-dev:data:::c1", "l1", "--all"},
         4,
         "does not exist",
         true},
        {"catalog-layer-partition-list",
         "QEV_BINARY",
         {"catalog", "layer", "partition", "list", "zri:ostrel-dev:data:::c1", "l1"},
         4,
         "does not exist",
         true},
        {"catalog-layer-feature-get",
         "QEV_BINARY",
         {"catalog", "layer", "feature", "get", "zri:ostrel-dev:data:::c1", "l1", "--all"},
         4,
         "does not exist",
         true},
        {"catalog-layer-feature-list",
         "QEV_BINARY",
         {"catalog", "layer", "feature", "list", "zri:ostrel-dev:data:::c1", "l1"},
         4,
         "does not exist",
         true},
        {"catalog-layer-feature-put",
         "QEV_BINARY",
         {"catalog", "layer", "feature", "put", "zri:ostrel-dev:data:::c1", "l1", "--data=-"},
         4,
         "does not exist",
         true},
        {"catalog-layer-feature-update",
         "QEV_BINARY",
         {"catalog", "layer", "feature", "update", "zri:ostrel-dev:data:::c1", "l1", "--modifications=-"},
         4,
         "does not exist",
         true},
        {"catalog-layer-feature-delete",
         "QEV_BINARY",
         {"catalog", "layer", "feature", "delete", "zri:ostrel-dev:data:::c1", "l1", "--ids=a"},
         4,
         "does not exist",
         true},
        {"catalog-layer-object-get",
         "QEV_BINARY",
         {"catalog", "layer", "object", "get", "zri:ostrel-dev:data:::c1", "l1", "--key=k"},
         4,
         "does not exist",
         true},
        {"catalog-layer-object-put",
         "QEV_BINARY",
         {"catalog", "layer", "object", "put", "zri:ostrel-dev:data:::c1", "l1", "--key=k"},
         4,
         "does not exist",
         true},
        {"catalog-layer-object-copy",
         "QEV_BINARY",
         {"catalog", "layer", "object", "copy", "zri:ostrel-dev:data:::c1", "l1", "--key=k", "--source=s"},
         4,
         "does not exist",
         true},
        {"catalog-layer-object-delete",
         "QEV_BINARY",
         {"catalog", "layer", "object", "delete", "zri:ostrel-dev:data:::c1", "l1", "--key=k"},
         4,
         "does not exist",
         true},
        {"catalog-layer-object-list",
         "QEV_BINARY",
         {"catalog", "layer", "object", "list", "zri:ostrel-dev:data:::c1", "l1"},
         4,
         "does not exist",
         true},
        {"schema-list", "QEV_BINARY", {"schema", "list"}, 3, "no route", true},
        {"schema-show", "QEV_BINARY", {"schema", "show", "zri:ostrel:schema:::g:s:1.0.0"}, 3, "no route", true},
        {"schema-get", "QEV_BINARY", {"schema", "get", "zri:ostrel:schema:::g:s:1.0.0"}, 3, "no route", true},
        {"schema-delete", "QEV_BINARY", {"schema", "delete", "zri:ostrel:schema:::g:s:1.0.0"}, 3, "no route", true},
        {"schema-permission-grant",
         "QEV_BINARY",
         {"schema", "permission", "grant", "zri:ostrel:schema:::g:s:1.0.0", "--user", "u1", "--read"},
         3,
         "Cannot grant read access for a user u1",
         true},
        {"schema-permission-revoke",
         "QEV_BINARY",
         {"schema", "permission", "revoke", "zri:ostrel:schema:::g:s:1.0.0", "--app", "a1", "--share"},
         3,
         "Cannot revoke share access for an app a1",
         true},
        {"schema-permission-list",
         "QEV_BINARY",
         {"schema", "permission", "list", "zri:ostrel:schema:::g:s:1.0.0"},
         3,
         "no route",
         true},
        // Without the build tool's settings file the project commands stop before they sign in or run anything.
        {"schema-generate", "QEV_BINARY", {"schema", "generate", "g", "a"}, 3, "settings.xml does not exist", false},
        {"schema-package", "QEV_BINARY", {"schema", "package"}, 3, "settings.xml does not exist", false},
        {"schema-put", "QEV_BINARY", {"schema", "put"}, 3, "settings.xml does not exist", false},
        {"artifact-list", "QEV_BINARY", {"artifact", "list"}, 3, "no route", true},
        {"artifact-show", "QEV_BINARY", {"artifact", "show", "zri:ostrel:artifact:::g:a:1.0"}, 3, "no route", true},
        {"artifact-get",
         "QEV_BINARY",
         {"artifact", "get", "zri:ostrel:artifact:::g:a:1.0", "a.zip"},
         3,
         "no route",
         true},
        {"artifact-put", "QEV_BINARY", {"artifact", "put", "g", "a", "1.0", "artifact.zip"}, 0, "artifact.zip", true},
        {"artifact-delete", "QEV_BINARY", {"artifact", "delete", "zri:ostrel:artifact:::g:a:1.0"}, 3, "no route", true},
        // The flow family: the flow service is not looked up, so each stops after signing in for the lookup.
        {"flow-create", "QEV_BINARY", {"flow", "create", "f1"}, 3, "flow/v0", true},
        {"flow-update", "QEV_BINARY", {"flow", "update", "zri:ostrel-dev:flow:::f1", "--flow", "zri:ostrel-dev:flow:::f1"}, 3, "flow/v0", true},
        {"flow-delete", "QEV_BINARY", {"flow", "delete", "zri:ostrel-dev:flow:::f1"}, 3, "flow/v0", true},
        {"flow-show", "QEV_BINARY", {"flow", "show", "zri:ostrel-dev:flow:::f1"}, 3, "flow/v0", true},
        {"flow-list", "QEV_BINARY", {"flow", "list"}, 3, "flow/v0", true},
        {"flow-deploy", "QEV_BINARY", {"flow", "deploy", "zri:ostrel-dev:flow:::f1"}, 3, "flow/v0", true},
        {"flow-undeploy", "QEV_BINARY", {"flow", "undeploy", "zri:ostrel-dev:flow:::f1"}, 3, "flow/v0", true},
        {"flow-pattern-create", "QEV_BINARY", {"flow", "pattern", "create", "p1", "--flow-zri", "zri:ostrel-dev:flow:::f1", "--flow-version", "1"}, 3, "flow/v0", true},
        {"flow-pattern-update", "QEV_BINARY", {"flow", "pattern", "update", "zri:ostrel-dev:flow-pattern:::p1", "--flow", "zri:ostrel-dev:flow:::f1"}, 3, "flow/v0", true},
        {"flow-pattern-delete", "QEV_BINARY", {"flow", "pattern", "delete", "zri:ostrel-dev:flow-pattern:::p1"}, 3, "flow/v0", true},
        {"flow-pattern-show", "QEV_BINARY", {"flow", "pattern", "show", "zri:ostrel-dev:flow-pattern:::p1"}, 3, "flow/v0", true},
        {"flow-pattern-list", "QEV_BINARY", {"flow", "pattern", "list"}, 3, "flow/v0", true},
        {"flow-pattern-version-list", "QEV_BINARY", {"flow", "pattern", "version", "list", "zri:ostrel-dev:flow-pattern:::p1"}, 3, "flow/v0", true},
        {"flow-pattern-version-show", "QEV_BINARY", {"flow", "pattern", "version", "show", "zri:ostrel-dev:flow-pattern:::p1", "1"}, 3, "flow/v0", true},
        {"flow-pattern-version-delete", "QEV_BINARY", {"flow", "pattern", "version", "delete", "zri:ostrel-dev:flow-pattern:::p1", "1"}, 3, "flow/v0", true},
        {"flow-version-list", "QEV_BINARY", {"flow", "version", "list", "zri:ostrel-dev:flow:::f1"}, 3, "flow/v0", true},
        {"flow-version-show", "QEV_BINARY", {"flow", "version", "show", "zri:ostrel-dev:flow:::f1", "1"}, 3, "flow/v0", true},
        {"flow-version-delete", "QEV_BINARY", {"flow", "version", "delete", "zri:ostrel-dev:flow:::f1", "1"}, 3, "flow/v0", true},
        {"flow-version-deployment-create", "QEV_BINARY", {"flow", "version", "deployment", "create", "zri:ostrel-dev:flow:::f1", "1"}, 3, "flow/v0", true},
        {"flow-version-deployment-list", "QEV_BINARY", {"flow", "version", "deployment", "list", "zri:ostrel-dev:flow:::f1", "1"}, 3, "flow/v0", true},
        {"flow-version-deployment-show", "QEV_BINARY", {"flow", "version", "deployment", "show", "zri:ostrel-dev:flow:::f1", "1", "d-1"}, 3, "flow/v0", true},
        {"flow-version-deployment-execute", "QEV_BINARY", {"flow", "version", "deployment", "execute", "zri:ostrel-dev:flow:::f1", "1", "d-1"}, 3, "flow/v0", true},
        {"flow-version-deployment-delete", "QEV_BINARY", {"flow", "version", "deployment", "delete", "zri:ostrel-dev:flow:::f1", "1", "d-1"}, 3, "flow/v0", true},
        {"flow-version-undeployment-create", "QEV_BINARY", {"flow", "version", "undeployment", "create", "zri:ostrel-dev:flow:::f1", "1"}, 3, "flow/v0", true},
        {"flow-version-undeployment-list", "QEV_BINARY", {"flow", "version", "undeployment", "list", "zri:ostrel-dev:flow:::f1", "1"}, 3, "flow/v0", true},
        {"flow-version-undeployment-show", "QEV_BINARY", {"flow", "version", "undeployment", "show", "zri:ostrel-dev:flow:::f1", "1", "d-1"}, 3, "flow/v0", true},
        {"flow-version-undeployment-execute", "QEV_BINARY", {"flow", "version", "undeployment", "execute", "zri:ostrel-dev:flow:::f1", "1", "d-1"}, 3, "flow/v0", true},
        {"flow-version-undeployment-delete", "QEV_BINARY", {"flow", "version", "undeployment", "delete", "zri:ostrel-dev:flow:::f1", "1", "d-1"}, 3, "flow/v0", true},
        {"service-list", "QEV_BINARY", {"service", "list"}, 3, "no route", true},
        {"service-show", "QEV_BINARY", {"service", "show", "zri:s"}, 3, "no route", true},
        {"service-manifest-show", "QEV_BINARY", {"service", "manifest", "show", "zri:s"}, 3, "no route", true},
        {"service-openapi-show", "QEV_BINARY", {"service", "openapi", "show", "zri:s"}, 3, "no route", true},
        {"service-version-list", "QEV_BINARY", {"service", "version", "list", "zri:s"}, 3, "no route", true},
        {"service-add", "QEV_BINARY", {"service", "add", "artifact.zip", "artifact.zip"}, 3, "no route", true},
        {"service-update",
         "QEV_BINARY",
         {"service", "update", "zri:s", "artifact.zip", "artifact.zip"},
         3,
         "no route",
         true},
        {"service-delete", "QEV_BINARY", {"service", "delete", "zri:s"}, 3, "no route", true},
        {"map-list", "QEV_BINARY", {"map", "list"}, 3, "no route", true},
        {"map-project-list", "QEV_BINARY", {"map", "project", "list"}, 3, "no route", true},
        {"map-project-show", "QEV_BINARY", {"map", "project", "show", "zri:ostrel:authorization::acme:project/roads"}, 3, "no route", true},
        {"map-project-create", "QEV_BINARY", {"map", "project", "create", "roads", "--base-map-source=osm"}, 3,
         "no route", true},
        {"map-project-delete", "QEV_BINARY", {"map", "project", "delete", "zri:ostrel:authorization::acme:project/roads"}, 3, "no route", true},
        {"map-project-process-list", "QEV_BINARY", {"map", "project", "process", "list", "zri:ostrel:authorization::acme:project/roads"}, 3, "no route", true},
        {"map-project-process-show", "QEV_BINARY", {"map", "project", "process", "show", "zri:ostrel:authorization::acme:project/roads", "p1"}, 3, "no route",
         true},
        {"map-project-process-activate",
         "QEV_BINARY",
         {"map", "project", "process", "activate", "zri:ostrel:authorization::acme:project/roads", "p1"},
         3,
         "no route",
         true},
        {"map-project-process-deactivate",
         "QEV_BINARY",
         {"map", "project", "process", "deactivate", "zri:ostrel:authorization::acme:project/roads", "p1"},
         3,
         "no route",
         true},
        {"map-project-process-wait", "QEV_BINARY", {"map", "project", "process", "wait", "zri:ostrel:authorization::acme:project/roads", "p1"}, 3, "no route",
         true},
        {"group-create", "QEV_BINARY", {"group", "create", "team"}, 3, "", true},
        {"group-delete", "QEV_BINARY", {"group", "delete", "G1"}, 3, "", true},
        {"group-list", "QEV_BINARY", {"group", "list"}, 3, "", true},
        {"group-member-add", "QEV_BINARY", {"group", "member", "add", "G1", "--user", "u1"}, 3, "", true},
        {"group-member-remove", "QEV_BINARY", {"group", "member", "remove", "G1", "--app", "a1"}, 3, "", true},
        {"group-member-list", "QEV_BINARY", {"group", "member", "list", "G1"}, 3, "", true},
        {"group-admin-add", "QEV_BINARY", {"group", "admin", "add", "G1", "--user", "u1"}, 3, "", true},
        {"group-admin-remove", "QEV_BINARY", {"group", "admin", "remove", "G1", "--app", "a1"}, 3, "", true},
        {"group-admin-list", "QEV_BINARY", {"group", "admin", "list", "G1"}, 3, "", true},
        {"identity-provider-create", "QEV_BINARY", {"identity", "provider", "create", "n", "generic", "artifact.zip"}, 3, "", true},
        {"identity-provider-update", "QEV_BINARY", {"identity", "provider", "update", "zri:ostrel-dev:account::r1:samlIdentityProvider/p1", "--name=n"}, 3, "", true},
        {"identity-provider-enable", "QEV_BINARY", {"identity", "provider", "enable", "zri:ostrel-dev:account::r1:samlIdentityProvider/p1"}, 3, "", true},
        {"identity-provider-disable", "QEV_BINARY", {"identity", "provider", "disable", "zri:ostrel-dev:account::r1:samlIdentityProvider/p1"}, 3, "", true},
        {"identity-provider-delete", "QEV_BINARY", {"identity", "provider", "delete", "zri:ostrel-dev:account::r1:samlIdentityProvider/p1"}, 3, "", true},
        {"identity-provider-list", "QEV_BINARY", {"identity", "provider", "list"}, 3, "", true},
        {"identity-provider-show", "QEV_BINARY", {"identity", "provider", "show", "zri:ostrel-dev:account::r1:samlIdentityProvider/p1"}, 3, "", true},
        {"identity-provider-template-list", "QEV_BINARY", {"identity", "provider", "template", "list"}, 3, "", true},
        {"identity-provider-metadata-validate",
         "QEV_BINARY",
         {"identity", "provider", "metadata", "validate", "generic", "artifact.zip"},
         3,
         "",
         true},
        {"org-app-list", "QEV_BINARY", {"org", "app", "list"}, 3, "", true},
        {"org-app-list-managers", "QEV_BINARY", {"org", "app", "list", "--manager", "--csv"}, 3, "", true},
        {"org-group-list", "QEV_BINARY", {"org", "group", "list"}, 3, "", true},
        {"org-group-list-admins", "QEV_BINARY", {"org", "group", "list", "--admin", "--csv"}, 3, "", true},
        {"org-invitation-list", "QEV_BINARY", {"org", "invitation", "list"}, 3, "", true},
        {"org-trust-create", "QEV_BINARY", {"org", "trust", "create", "zri:ostrel-dev:account::r1:realm/r1", "zri:ostrel-dev:account::r2:realm/r2"}, 3, "", true},
        {"org-trust-delete", "QEV_BINARY", {"org", "trust", "delete", "zri:ostrel-dev:account::r1:realm/r1", "zri:ostrel-dev:account::r2:realm/r2"}, 3, "", true},
        {"org-trust-show", "QEV_BINARY", {"org", "trust", "show", "zri:ostrel-dev:account::r1:realm/r1", "zri:ostrel-dev:account::r2:realm/r2"}, 3, "", true},
        {"org-trust-list", "QEV_BINARY", {"org", "trust", "list"}, 3, "", true},
        {"org-user-list", "QEV_BINARY", {"org", "user", "list"}, 3, "", true},
        {"role-list", "QEV_BINARY", {"role", "list", "zri:ostrel-dev:account::r1:realm/r1"}, 3, "", true},
        {"role-show", "QEV_BINARY", {"role", "show", "zri:ostrel-dev:authorization::r1:role/x1"}, 3, "", true},
        {"role-assignment-add", "QEV_BINARY", {"role", "assignment", "add", "zri:ostrel-dev:authorization::r1:role/x1", "zri:ostrel-dev:account::r1:user/u1"}, 3, "", true},
        {"role-assignment-remove", "QEV_BINARY", {"role", "assignment", "remove", "zri:ostrel-dev:authorization::r1:role/x1", "zri:ostrel-dev:account::r1:app/a1"}, 3, "", true},
        {"role-assignment-list", "QEV_BINARY", {"role", "assignment", "list", "zri:ostrel-dev:account::r1:user/u1"}, 3, "", true},
        {"role-assignment-entity-list", "QEV_BINARY", {"role", "assignment", "entity", "list", "Admin"}, 3, "", true},
        {"project-create", "QEV_BINARY", {"project", "create", "p1", "Project one"}, 3, "no route", true},
        {"project-show", "QEV_BINARY", {"project", "show", "zri:ostrel:authorization::r:project/p1"}, 3, "no route", true},
        {"project-update",
         "QEV_BINARY",
         {"project", "update", "zri:ostrel:authorization::r:project/p1", "--name", "X"},
         3,
         "no route",
         true},
        {"project-list", "QEV_BINARY", {"project", "list"}, 3, "no route", true},
        {"project-delete", "QEV_BINARY", {"project", "delete", "zri:ostrel:authorization::r:project/p1"}, 3, "no route", true},
        {"project-admin-list",
         "QEV_BINARY",
         {"project", "admin", "list", "zri:ostrel:authorization::r:project/p1"},
         3,
         "no route",
         true},
        {"project-admin-add",
         "QEV_BINARY",
         {"project", "admin", "add", "zri:ostrel:authorization::r:project/p1", "--user", "u1"},
         3,
         "",
         true},
        {"project-admin-remove",
         "QEV_BINARY",
         {"project", "admin", "remove", "zri:ostrel:authorization::r:project/p1", "--app", "a1"},
         3,
         "",
         true},
        {"project-access-grant",
         "QEV_BINARY",
         {"project", "access", "grant", "zri:ostrel:authorization::r:project/p1", "--user", "u1"},
         3,
         "",
         true},
        {"project-access-revoke",
         "QEV_BINARY",
         {"project", "access", "revoke", "zri:ostrel:authorization::r:project/p1", "--group", "g1"},
         3,
         "",
         true},
        {"project-access-list",
         "QEV_BINARY",
         {"project", "access", "list", "zri:ostrel:authorization::r:project/p1"},
         3,
         "no route",
         true},
        {"project-access-show",
         "QEV_BINARY",
         {"project", "access", "show", "zri:ostrel:authorization::r:project/p1", "--project"},
         3,
         "no route",
         true},
        {"project-policy-show",
         "QEV_BINARY",
         {"project", "policy", "show", "zri:ostrel:authorization::r:project/p1", "zri:ostrel:authorization::r:policy/q1"},
         3,
         "no route",
         true},
        {"project-policy-delete",
         "QEV_BINARY",
         {"project", "policy", "delete", "zri:ostrel:authorization::r:project/p1", "zri:ostrel:authorization::r:policy/q1"},
         3,
         "no route",
         true},
        {"project-policy-list",
         "QEV_BINARY",
         {"project", "policy", "list", "zri:ostrel:authorization::r:project/p1"},
         3,
         "no route",
         true},
        {"project-policy-create",
         "QEV_BINARY",
         {"project", "policy", "create", "zri:ostrel:authorization::r:project/p1", "--config", "artifact.zip"},
         3,
         "",
         true},
        {"project-policy-update",
         "QEV_BINARY",
         {"project", "policy", "update", "zri:ostrel:authorization::r:project/p1",
          "zri:ostrel:authorization::r:policy/q1", "--config", "artifact.zip"},
         3,
         "",
         true},
        {"permission-list", "QEV_BINARY", {"permission", "list"}, 3, "no route", true},
        {"permission-report", "QEV_BINARY", {"permission", "report", "zri:ostrel:account::org1:user/u1"}, 3, "no route", true},
        {"permission-report-linkable",
         "QEV_BINARY",
         {"permission", "report", "zri:ostrel:account::org1:user/u1", "--linkable-to", "zri:ostrel:authorization::org1:project/p1"},
         3,
         "incomplete",
         true},
        {"permission-access-set",
         "QEV_BINARY",
         {"permission", "access", "set", "zri:ostrel:account::org1:realm/org1", "zri:ostrel:authorization:::filter/f1"},
         3,
         "no route",
         true},
        {"permission-access-show", "QEV_BINARY", {"permission", "access", "show", "zri:ostrel:account::org1:realm/org1"}, 3, "no route", true},
        {"permission-access-filter-list", "QEV_BINARY", {"permission", "access", "filter", "list"}, 3, "no route", true},
        {"permission-access-filter-show", "QEV_BINARY", {"permission", "access", "filter", "show", "zri:ostrel:authorization:::filter/f1"}, 3, "no route", true},
        {"project-resource-link", "QEV_BINARY", {"project", "resource", "link", "zri:ostrel:authorization::r:project/p1", "zri:ostrel:data::r:c1"}, 3, "no route", true},
        {"project-resource-unlink", "QEV_BINARY", {"project", "resource", "unlink", "zri:ostrel:authorization::r:project/p1", "zri:ostrel:data::r:c1"}, 3, "no route", true},
        {"project-resource-list", "QEV_BINARY", {"project", "resource", "list", "zri:ostrel:authorization::r:project/p1"}, 3, "no route", true},
        {"project-resource-availability-list", "QEV_BINARY", {"project", "resource", "availability", "list", "zri:ostrel:authorization::r:project/p1", "--type", "catalog"}, 3, "no route", true},
        {"resource-action-list", "QEV_BINARY", {"resource", "action", "list", "catalog", "project-enabled"}, 3, "no route", true},
        {"resource-type-list", "QEV_BINARY", {"resource", "type", "list"}, 3, "no route", true},
        {"resource-link-availability-create", "QEV_BINARY", {"resource", "link", "availability", "create", "zri:ostrel:data::r:c1", "--available-to", "zri:ostrel:authorization::r:project/p1"}, 3, "no route", true},
        {"resource-link-availability-update", "QEV_BINARY", {"resource", "link", "availability", "update", "zri:ostrel:data::r:c1", "--available-to", "zri:ostrel:authorization::r:project/p1", "--actions", "read"}, 3, "no route", true},
        {"resource-link-availability-show", "QEV_BINARY", {"resource", "link", "availability", "show", "zri:ostrel:data::r:c1", "--available-to", "zri:ostrel:authorization::r:project/p1"}, 3, "no route", true},
        {"resource-link-availability-delete", "QEV_BINARY", {"resource", "link", "availability", "delete", "zri:ostrel:data::r:c1", "--available-to", "zri:ostrel:authorization::r:project/p1"}, 3, "no route", true},
        {"resource-link-availability-list", "QEV_BINARY", {"resource", "link", "availability", "list", "zri:ostrel:data::r:c1"}, 3, "no route", true},
        {"resource-project-add", "QEV_BINARY", {"resource", "project", "add", "zri:ostrel:data::r:c1", "zri:ostrel:authorization::r:project/p1"}, 3, "no route", true},
        {"resource-project-remove", "QEV_BINARY", {"resource", "project", "remove", "zri:ostrel:data::r:c1", "zri:ostrel:authorization::r:project/p1"}, 3, "no route", true},
        {"resource-project-list", "QEV_BINARY", {"resource", "project", "list", "zri:ostrel:data::r:c1"}, 3, "no route", true},
        {"app-create", "QEV_BINARY", {"app", "create", "a"}, 3, "no route", true},
        {"app-update", "QEV_BINARY", {"app", "update", "zri:qev:account::org1:app/a1", "--name", "n"}, 3, "no route", true},
        {"app-delete", "QEV_BINARY", {"app", "delete", "zri:qev:account::org1:app/a1"}, 3, "no route", true},
        {"app-show", "QEV_BINARY", {"app", "show", "zri:qev:account::org1:app/a1"}, 3, "no route", true},
        {"app-list", "QEV_BINARY", {"app", "list"}, 3, "no route", true},
        {"app-manager-add", "QEV_BINARY", {"app", "manager", "add", "zri:qev:account::org1:app/a1", "--user", "u1", "--share"}, 3, "no route", true},
        {"app-manager-remove", "QEV_BINARY", {"app", "manager", "remove", "zri:qev:account::org1:app/a1", "--group", "g1"}, 3, "Cannot revoke manager access for the group g1", true},
        {"app-manager-list", "QEV_BINARY", {"app", "manager", "list", "zri:qev:account::org1:app/a1"}, 3, "no route", true},
        {"app-domain-add", "QEV_BINARY", {"app", "domain", "add", "zri:qev:account::org1:app/a1", "--domain", "https://a.com"}, 3, "no route", true},
        {"app-domain-delete", "QEV_BINARY", {"app", "domain", "delete", "zri:qev:account::org1:app/a1", "--domain-list", "artifact.zip"}, 3, "no route", true},
        {"app-domain-show", "QEV_BINARY", {"app", "domain", "show", "zri:qev:account::org1:app/a1", "https://a.com"}, 3, "no route", true},
        {"app-domain-list", "QEV_BINARY", {"app", "domain", "list", "zri:qev:account::org1:app/a1"}, 3, "no route", true},
        {"app-key-access-create", "QEV_BINARY", {"app", "key", "access", "create", "zri:qev:account::org1:app/a1"}, 3, "no route", true},
        {"app-key-access-list", "QEV_BINARY", {"app", "key", "access", "list", "zri:qev:account::org1:app/a1"}, 3, "no route", true},
        {"app-key-access-delete", "QEV_BINARY", {"app", "key", "access", "delete", "zri:qev:account::org1:app/a1", "zri:qev:authentication::org1:accessKey/k1"}, 3, "no route", true},
        {"app-key-access-enable", "QEV_BINARY", {"app", "key", "access", "enable", "zri:qev:account::org1:app/a1", "zri:qev:authentication::org1:accessKey/k1"}, 3, "no route", true},
        {"app-key-access-disable", "QEV_BINARY", {"app", "key", "access", "disable", "zri:qev:account::org1:app/a1", "zri:qev:authentication::org1:accessKey/k1"}, 3, "no route", true},
        {"app-key-api-create", "QEV_BINARY", {"app", "key", "api", "create", "zri:qev:account::org1:app/a1", "k"}, 3, "no route", true},
        {"app-key-api-list", "QEV_BINARY", {"app", "key", "api", "list", "zri:qev:account::org1:app/a1"}, 3, "no route", true},
        {"app-key-api-update", "QEV_BINARY", {"app", "key", "api", "update", "zri:qev:account::org1:app/a1", "zri:qev:authentication::org1:accessKey/k1", "--name", "n"}, 3, "no route", true},
        {"app-key-api-delete", "QEV_BINARY", {"app", "key", "api", "delete", "zri:qev:account::org1:app/a1", "zri:qev:authentication::org1:accessKey/k1"}, 3, "no route", true},
        {"app-key-api-enable", "QEV_BINARY", {"app", "key", "api", "enable", "zri:qev:account::org1:app/a1", "zri:qev:authentication::org1:accessKey/k1"}, 3, "no route", true},
        {"app-key-api-disable", "QEV_BINARY", {"app", "key", "api", "disable", "zri:qev:account::org1:app/a1", "zri:qev:authentication::org1:accessKey/k1"}, 3, "no route", true},
        {"app-scope-show", "QEV_BINARY", {"app", "scope", "show", "zri:qev:account::org1:app/a1"}, 3, "no route", true},
        {"app-scope-set", "QEV_BINARY", {"app", "scope", "set", "zri:qev:account::org1:app/a1", "zri:qev:authorization::org1:project/p1"}, 3, "no route", true},
        {"app-scope-remove", "QEV_BINARY", {"app", "scope", "remove", "zri:qev:account::org1:app/a1"}, 3, "no route", true},
        {"secret-create", "QEV_BINARY", {"secret", "create", "s1", "artifact.zip", "aws"}, 3, "no route", true},
        {"secret-update", "QEV_BINARY", {"secret", "update", "zri:qev:authentication::org1:secret/s1", "--secret-content", "artifact.zip"}, 3, "no route", true},
        {"secret-delete", "QEV_BINARY", {"secret", "delete", "zri:qev:authentication::org1:secret/s1"}, 3, "no route", true},
        {"secret-enable", "QEV_BINARY", {"secret", "enable", "zri:qev:authentication::org1:secret/s1"}, 3, "no route", true},
        {"secret-disable", "QEV_BINARY", {"secret", "disable", "zri:qev:authentication::org1:secret/s1"}, 3, "no route", true},
        {"secret-list", "QEV_BINARY", {"secret", "list"}, 3, "no route", true},
        {"device-find", "QEV_BINARY", {"device", "find", "--provider", "zri:qev:account::org1:provider/p1", "--external-id", "e1"}, 3, "no route", true},
        {"device-show", "QEV_BINARY", {"device", "show", "zri:qev:account::org1:device/d1"}, 3, "no route", true},
        {"device-update", "QEV_BINARY", {"device", "update", "zri:qev:account::org1:device/d1", "--enabled", "false"}, 3, "no route", true},
        {"device-delete", "QEV_BINARY", {"device", "delete", "zri:qev:account::org1:device/d1"}, 3, "no route", true},
        // With the last port held: the server starts and finds no free port.
        {"local-server", "QEV_BINARY", {"local", "server", "--port", "65535"}, 3, "Could not find a free TCP port", false, false, true},
        {"local-server",
         "QEV_BINARY",
         {"local", "server", "--port", "65535"},
         3,
         "Could not find a free TCP port",
         false,
         false,
         true},
        {"local-inspect", "QEV_BINARY", {"local", "inspect"}, 3, "Cannot install local inspector", false},
        {"local-catalog-copy-create",
         "QEV_BINARY",
         {"local", "catalog", "copy", "create", "zri:ostrel-dev:data:::c1", "--id", "copy-1"},
         3,
         "",
         true},
        {"local-catalog-copy-update",
         "QEV_BINARY",
         {"local", "catalog", "copy", "update", "copy-1"},
         3,
         "does not exist",
         false},
        {"pipeline-create", "QEV_BINARY", {"pipeline", "create", "p1", "--scope", "project-1"}, 3, "no route", true},
        {"pipeline-list", "QEV_BINARY", {"pipeline", "list"}, 3, "no route", true},
        {"pipeline-show",
         "QEV_BINARY",
         {"pipeline", "show", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a"},
         3,
         "no route",
         true},
        {"pipeline-update",
         "QEV_BINARY",
         {"pipeline", "update", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a", "--name", "n"},
         3,
         "no route",
         true},
        {"pipeline-delete",
         "QEV_BINARY",
         {"pipeline", "delete", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a", "--force"},
         3,
         "no route",
         true},
        {"pipeline-template-create",
         "QEV_BINARY",
         {"pipeline", "template", "create", "t", "batch-1", "p.jar", "Main", "--scope", "project-1",
          "--input-catalog-ids", "a"},
         3,
         "no route",
         true},
        {"pipeline-template-list", "QEV_BINARY", {"pipeline", "template", "list"}, 3, "no route", true},
        {"pipeline-template-show",
         "QEV_BINARY",
         {"pipeline", "template", "show", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a"},
         3,
         "no route",
         true},
        {"pipeline-template-delete",
         "QEV_BINARY",
         {"pipeline", "template", "delete", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a"},
         3,
         "no route",
         true},
        {"pipeline-environment-list", "QEV_BINARY", {"pipeline", "environment", "list"}, 3, "no route", true},
        {"pipeline-profile-list", "QEV_BINARY", {"pipeline", "profile", "list"}, 3, "no route", true},
        {"pipeline-snapshot-list",
         "QEV_BINARY",
         {"pipeline", "snapshot", "list", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a"},
         3,
         "no route",
         true},
        {"pipeline-snapshot-show",
         "QEV_BINARY",
         {"pipeline", "snapshot", "show", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a",
          "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a"},
         3,
         "no route",
         true},
        {"pipeline-move",
         "QEV_BINARY",
         {"pipeline", "move", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a", "--number-of-versions", "1",
          "--target-project", "project-1"},
         3,
         "no route",
         true},
        {"pipeline-version-list",
         "QEV_BINARY",
         {"pipeline", "version", "list", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a"},
         3,
         "no route",
         true},
        {"pipeline-version-show",
         "QEV_BINARY",
         {"pipeline", "version", "show", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a", "last"},
         3,
         "no route",
         true},
        {"pipeline-version-job-list",
         "QEV_BINARY",
         {"pipeline", "version", "job", "list", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a"},
         3,
         "no route",
         true},
        {"pipeline-version-job-show",
         "QEV_BINARY",
         {"pipeline", "version", "job", "show", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a"},
         3,
         "no route",
         true},
        {"pipeline-version-operation-list",
         "QEV_BINARY",
         {"pipeline", "version", "operation", "list", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a", "last"},
         3,
         "no route",
         true},
        {"pipeline-version-log-level-get",
         "QEV_BINARY",
         {"pipeline", "version", "log", "level", "get", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a", "last"},
         3,
         "no route",
         true},
        {"pipeline-version-log-level-set",
         "QEV_BINARY",
         {"pipeline", "version", "log", "level", "set", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a", "last", "--root", "info"},
         3,
         "no route",
         true},
        {"pipeline-version-wait",
         "QEV_BINARY",
         {"pipeline", "version", "wait", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a", "last", "--timeout", "0"},
         3,
         "no route",
         true},
        {"pipeline-version-cancel",
         "QEV_BINARY",
         {"pipeline", "version", "cancel", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a", "last"},
         3,
         "no route",
         true},
        {"pipeline-version-deactivate",
         "QEV_BINARY",
         {"pipeline", "version", "deactivate", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a", "last"},
         3,
         "no route",
         true},
        {"pipeline-version-pause",
         "QEV_BINARY",
         {"pipeline", "version", "pause", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a", "last"},
         3,
         "no route",
         true},
        {"pipeline-version-resume",
         "QEV_BINARY",
         {"pipeline", "version", "resume", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a", "last"},
         3,
         "no route",
         true},
        {"pipeline-version-upgrade",
         "QEV_BINARY",
         {"pipeline", "version", "upgrade", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a", "--from",
          "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a", "--to", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a"},
         3,
         "no route",
         true},
        {"pipeline-version-delete",
         "QEV_BINARY",
         {"pipeline", "version", "delete", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a", "last"},
         3,
         "no route",
         true},
        {"pipeline-version-create",
         "QEV_BINARY",
         {"pipeline", "version", "create", "v", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a",
          "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a", "pipeline-config.conf"},
         3,
         "no route",
         true},
        {"pipeline-version-copy",
         "QEV_BINARY",
         {"pipeline", "version", "copy", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a", "last"},
         3,
         "no route",
         true},
        {"pipeline-version-activate",
         "QEV_BINARY",
         {"pipeline", "version", "activate", "5a0e0e7c-9b1d-4c3e-8f2a-6b7c8d9e0f1a", "last"},
         3,
         "no route",
         true},
    };
    // Callers get a reference and not a copy. allRows() makes the one copy that the cases point
    // into.
    return rows;
}

// Four verbosities times the five formats below make twenty runs of each row. The value off is
// treated apart in checkCase, which expects no log line from it; a new value that logs nothing
// would need the same exception.
const std::vector<std::string> VERBOSITIES{"off", "headers", "body", "startup"};
// Unset stands for the default text output.
const std::vector<std::optional<std::string>> OUTPUT_FORMATS{std::nullopt, "json", "quiet", "csv", "verbose"};

// Plain Base64 with padding, as HTTP Basic credentials use it. Three bytes become four characters.
// For "Ma" the bytes 77 and 97 give the six-bit groups 19, 22 and 4, so the result is "TWE=". An
// empty input gives an empty result.
std::string base64(const std::string& in) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 3) {
        // The casts go through unsigned char because plain char may be signed: a byte of 128 or
        // more would otherwise be widened to a negative number and set bits that belong to the
        // other two bytes.
        unsigned v = static_cast<unsigned char>(in[i]) << 16;
        // At the end of the input the missing bytes stay zero in v, and the two tests here keep
        // the index inside the string.
        if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= static_cast<unsigned char>(in[i + 2]);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        // The third character carries bits of the second byte and the fourth those of the third
        // byte, so each becomes = when its byte is not there. One leftover byte gives two such
        // signs, two leftover bytes give one.
        out += i + 1 < in.size() ? table[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? table[v & 63] : '=';
    }
    return out;
}

// What must never appear: the common marker of every secret, and the proxy credentials as a Basic header has them.
std::vector<std::string> markers() {
    // The encoded entry is needed because Base64 hides the marker: a logged Proxy-Authorization
    // header would hold the password without the text SECRETMARKER in it. User, colon and password
    // are 37 bytes, which encode to 52 characters ending in two = signs, and the search is for
    // that whole text.
    return {"SECRETMARKER", base64(PROXY_USER + ":" + PROXY_PASSWORD)};
}

// The credentials of the Authorization headers the platform received: a bearer token, an OAuth signature (as sent
// and decoded).
std::vector<std::string> credentialsOf(const std::vector<support::RecordedRequest>& requests) {
    // These values come from what the platform received, since a signature is made anew for a
    // request and can't be written down beforehand. It is derived from the key secret without
    // containing it, so the marker would not find it. The list may hold a value more than once,
    // which merely repeats it in a failure message.
    std::vector<std::string> found;
    for (const auto& request : requests) {
        auto authorization = request.header("Authorization");
        // A request without the header has no credential to look for. Whether a service request
        // was right to come without one is checked separately in checkCase.
        if (!authorization) continue;
        // Searching backwards from position 0 can match at the very start only, so this is a test
        // for a prefix. The 7 is the length of "Bearer " with its blank. Such a header has no
        // signature, so the loop goes on to the next request a few lines below.
        if (authorization->rfind("Bearer ", 0) == 0) found.push_back(authorization->substr(7));
        // The equals sign and the quote are part of the search text, so the parameter
        // oauth_signature_method, which shares the beginning, is not taken for the signature.
        auto at = authorization->find("oauth_signature=\"");
        if (at == std::string::npos) continue;
        // Moves from the start of the match to the first character of the value: oauth_signature
        // has 15 characters, and the equals sign and the quote make 17.
        at += 17;
        // The value as it stands in the header, up to the closing quote, still percent-encoded.
        // This is the form that a log or an answer repeating the header would show.
        found.push_back(authorization->substr(at, authorization->find('"', at) - at));
        auto oauth = support::FakeAccountService::parseOAuthHeader(*authorization);
        // The decoded form differs as soon as the signature has a +, a / or an =, which travel as
        // %2B, %2F and %3D. Output that shows the decoded value would not match the encoded one,
        // so both are put on the list.
        if (auto signature = oauth.find("oauth_signature"); signature != oauth.end())
            found.push_back(signature->second);
    }
    return found;
}

// Returns the forbidden texts that occur and not just a yes or no, so a failed IsEmpty check names
// what leaked. Each forbidden entry is reported at most once per text, however often it occurs
// there.
std::vector<std::string> foundIn(const std::string& text, const std::vector<std::string>& forbidden) {
    std::vector<std::string> found;
    for (const auto& value : forbidden) {
        // An empty string is found at position 0 of any text, so a credential that came out empty,
        // such as the rest of a header that ends after "Bearer ", would make each check fail. It
        // is left out here.
        if (!value.empty() && text.find(value) != std::string::npos) found.push_back(value);
    }
    return found;
}

// The output with every printed bearer token (TOKEN_PREFIX up to the next blank, quote or line end) left out.
std::string withoutPrintedTokens(std::string out) {
    // The parameter is a copy, so the caller's output stays whole for the failure message. After a
    // cut the search goes on from the same position, because the text behind the token has moved
    // up to it; it ends since each round removes at least the prefix.
    for (auto at = out.find(TOKEN_PREFIX); at != std::string::npos; at = out.find(TOKEN_PREFIX, at)) {
        // The terminator itself is kept: "SECRETMARKER-token-abc" followed by a line end leaves
        // just the line end. If no terminator follows, find_first_of gives npos, the count is
        // larger than what is left, and erase removes everything to the end of the string.
        out.erase(at, out.find_first_of(" \"\r\n", at) - at);
    }
    return out;
}

// Turns a request into JSON text with its headers, the Authorization header among them. Answers
// built from it carry the caller's own credentials back, so an error message that quotes the
// answer would show them unless the binary masks them. The request body is not part of it; the
// refused sign-in adds that itself.
std::string echoOf(const support::RecordedRequest& request) {
    boost::json::object headers;
    // Assigning by name keeps one entry per header name: if a name comes twice, the later value
    // replaces the earlier one.
    for (const auto& [name, value] : request.headers) headers[name] = value;
    // Serializing escapes the quotes inside an OAuth header, so the signature's quotes come with a
    // backslash in the answer. The signature text between them is still the same and is still
    // found by the search.
    return boost::json::serialize(boost::json::object{
        {"method", request.method}, {"path", request.path}, {"query", request.query}, {"headers", headers}});
}

// Binary mode leaves line ends as they are, which matters because leakingFiles compares the
// content with what was seeded. A file that can't be opened reads as empty text.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The run's folders: a home with the credentials and the profile (with the proxy) in place, and a working folder.
struct RunFolders {
    // checkCase makes a new pair for each case, so a token or a log that one run stores can't be
    // picked up by the next one, and a leak is tied to the run that wrote it.
    TempDir home;
    TempDir work;
    // Maps a written file to its exact content. The key is the path that TempDir::write returns,
    // and leakingFiles looks it up by the path the directory walk gives, so both have to spell the
    // path in the same way for the exemption to apply.
    std::map<fs::path, std::string> seeded;

    void seed(const std::string& relative, const std::string& content) {
        // Files holding secrets on purpose have to be written through here and not with write on
        // the folder, or leakingFiles would report them. The content is stored along with the path
        // because the path alone does not exempt a file.
        seeded[home.write(relative, content)] = content;
    }

    // Every file below the two folders that holds a forbidden text, except the seeded files left as they were.
    std::vector<std::string> leakingFiles(const std::vector<std::string>& forbidden) const {
        std::vector<std::string> leaks;
        // Both folders are walked: the home may get caches, settings or logs, and the working
        // folder the files a command creates beside the caller.
        for (const fs::path& root : {home.path(), work.path()}) {
            std::error_code ec;
            // The walk uses the forms that report through ec instead of throwing, so an entry that
            // disappears or can't be opened does not end the test with an exception. Folders
            // without read permission are passed over.
            for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
                 it != end; it.increment(ec)) {
                // Folders and other entries that are not regular files have no content to read, so
                // they go no further. After an error in the step to this entry it is passed over
                // as well.
                if (ec || !it->is_regular_file(ec)) continue;
                std::string content = readFile(it->path());
                auto seededFile = seeded.find(it->path());
                // A seeded file is exempt only while its content is byte for byte what was
                // written. If a run rewrites the credentials file, for instance to add a token,
                // the file is searched like any other, and is then reported for the key secret it
                // holds too.
                if (seededFile != seeded.end() && seededFile->second == content) continue;
                for (const auto& value : foundIn(content, forbidden)) {
                    // One entry for each file and forbidden text, with the path in front, so the
                    // failure message tells where to look.
                    leaks.push_back(it->path().string() + ": " + value);
                }
            }
        }
        return leaks;
    }
};

// A fake platform behind a proxy that wants the password, with the configuration file that points a run at them.
// The runs are spread over a few of these, each running one command line at a time.
class Rig {
public:
    // Sets up the answers once; the cases run on this rig share them. Handlers are registered
    // before a run starts, and between runs checkCase clears the records. A rig serves one run at
    // a time, which is what allows the recorded requests to be taken as those of a single run.
    Rig() {
        service_.setTokenPrefix(TOKEN_PREFIX);
        // From here on the proxy asks for the user and password that seed() puts into the profile.
        // The two have to agree, or the runs would not get past the proxy to any of the answers
        // below.
        proxy_.requireCredentials(PROXY_USER, PROXY_PASSWORD);
        support::FakePlatform& platform = service_.platform();
        // All the services looked up below share this base address. That is what lets checkCase
        // recognize a service request by the one prefix /config/v1/ and demand the marked token on
        // it; a service put elsewhere would escape that check.
        const std::string api = platform.url() + "/config/v1";
        platform.on("GET", "/lookup/v1/platform/apis",
                    support::Reply::json("[{\"api\":\"config\",\"version\":\"v1\",\"baseURL\":\"" + api +
                                         "\",\"parameters\":{}}]"));
        // The redirect points to an absolute address on the same platform, where the catalogs
        // handler answers. The row that fetches /moved expects 200, so it has to follow the
        // redirect, and the second request falls under the token check as well, since its path
        // also starts with /config/v1/.
        support::Reply moved = support::Reply::text("", 302);
        moved.headers.emplace_back("Location", api + "/catalogs");
        platform.on("GET", "/config/v1/moved", moved);
        platform.on("GET", "/config/v1/catalogs", support::Reply::json("{\"items\":[{\"id\":\"catalog-1\"}]}"));
        // The resource identifier is one path segment, so each colon of zri:ostrel-dev:data:::c1
        // is written as %3A and the handler is registered in that form. The lookup succeeds
        // although this rig has no handler for the catalog itself, only for its layers, which is
        // why many catalog rows end in "does not exist".
        platform.on("GET", "/lookup/v1/resources/zri%3Aostrel-dev%3Adata%3A%3A%3Ac1/apis",
                    support::Reply::json("[{\"api\":\"config\",\"version\":\"v1\",\"baseURL\":\"" + api + "\"}]"));
        // This lookup and the next two let commands of these services get past the lookup and send
        // a request with the token to the service, even where no handler waits for it. Without
        // them the rows would stop one step earlier and leave the service request untested.
        platform.on("GET", "/lookup/v1/platform/apis/account/v1.1",
                    support::Reply::json("[{\"api\":\"account\",\"version\":\"v1.1\",\"baseURL\":\"" + api + "\"}]"));
        platform.on("GET", "/lookup/v1/platform/apis/artifact/v1",
                    support::Reply::json("[{\"api\":\"artifact\",\"version\":\"v1\",\"baseURL\":\"" + api + "\"}]"));
        platform.on("GET", "/lookup/v1/platform/apis/authentication/v1.1",
                    support::Reply::json("[{\"api\":\"authentication\",\"version\":\"v1.1\",\"baseURL\":\"" + api +
                                         "\"}]"));
        // Two kinds of PUT arrive below this prefix. Registering an artifact has to be answered
        // with the identifier prefix as JSON, and an upload gets an empty 200. The rows that
        // publish a version and put an artifact expect exit code 0 and depend on both.
        platform.onPrefix("PUT", "/config/v1/artifact/", [](const support::RecordedRequest& request) {
            if (request.path.rfind("/config/v1/artifact/register/", 0) != 0)
                return support::Reply{200, "", std::nullopt};
            return support::Reply::json("{\"zriPrefix\":\"zri:ostrel:artifact:::com.ostrel.platform:cli\"}");
        });
        platform.on("GET", "/config/v1/services/SERVICE-1",
                    support::Reply::json("{\"serviceId\":\"SERVICE-1\",\"serviceIdAlias\":\"catalogs\"}"));
        platform.on("GET", "/config/v1/catalogs/c1/layers",
                    support::Reply::json("{\"items\":[{\"id\":\"roads\",\"name\":\"Roads\"}]}"));
        // A fixed answer without any echo: the row covers how a plain 401 is reported, with exit
        // code 3 and the status shown.
        platform.on(
            "GET", "/config/v1/denied",
            support::Reply::json("{\"error\":\"Unauthorized\",\"error_description\":\"Token is invalid\"}", 401));
        // The answer is made per request because it repeats the headers just received, the bearer
        // token included. The echo is already JSON and is placed as a nested object, without
        // quotes around it. A command that prints the error body has to mask the token in it.
        platform.on("GET", "/config/v1/broken", [](const support::RecordedRequest& request) {
            return support::Reply::json("{\"error\":\"Internal Server Error\",\"request\":" + echoOf(request) + "}",
                                        500);
        });
        // Returning no value hands the request on to the normal sign-in. Only a form whose scope
        // is REFUSED_SCOPE is refused, so a single row meets this answer and all others on the
        // same rig sign in as usual.
        service_.setOverride([](const support::RecordedRequest& request) -> std::optional<support::Reply> {
            auto form = request.formFields();
            auto scope = form.find("scope");
            if (scope == form.end() || scope->second != REFUSED_SCOPE) return std::nullopt;
            // Here the echo is part of a string and not a nested object, so its quotes are escaped
            // a second time when the refusal is serialized. Together with the answer to /broken
            // this gives the masking two different shapes of the same header to deal with. The
            // request body with its form fields is added too.
            boost::json::object refusal{{"errorCode", 401300},
                                        {"error", "invalid_client"},
                                        {"message", "Refused " + echoOf(request) + " with body " + request.body}};
            return support::Reply::json(boost::json::serialize(refusal), 401);
        });
        // Written last, as it needs the addresses of the running services, and once per rig. It
        // lies in the rig's own folder and not in the folders of a run, so it is not among the
        // files searched for leaks.
        configFile_ = inputs_.write(
            "application.conf", "qev.environments.e2e {\n  token-endpoint-url = \"" + service_.tokenUrl() +
                                    "\"\n  environment = staging\n  api-lookup-url = \"" + platform.url() + "\"\n}\n");
    }

    // Not const, because checkCase clears the platform's records through it before a run. The
    // proxy below is only read once the runs are over.
    support::FakeAccountService& service() { return service_; }
    const support::ForwardProxy& proxy() const { return proxy_; }

    void seed(RunFolders& folders) const {
        // The key id and the secret are the ones the account service was constructed with, so the
        // sign-in succeeds. The token address is given here as well as in the configuration file,
        // and both come from the same service.
        folders.seed(".ostrel/credentials.properties", "ostrel.access.key.id=" + ACCESS_KEY_ID +
                                                           "\nostrel.access.key.secret=" + ACCESS_KEY_SECRET +
                                                           "\nostrel.client.id=e2e-client\nostrel.user.id=e2e-user\n"
                                                           "ostrel.token.endpoint.url=" +
                                                           service_.tokenUrl() + "\n");
        // The default section is the one that applies when no profile is named, and run() takes
        // care that QEV_PROFILE is not inherited. The port is known only at run time, as each rig
        // has its own proxy. The password stands here in plain text, hence the need to seed the
        // file and not just write it.
        folders.seed(".ostrel/qevcli.ini",
                     "[default]\nproxy.host = 127.0.0.1\nproxy.port = " + std::to_string(proxy_.port()) +
                         "\nproxy.username = " + PROXY_USER + "\nproxy.password = " + PROXY_PASSWORD + "\n");
    }

    // Starts the binary for one case and returns its exit code and output. It judges nothing and
    // changes nothing in the rig; the caller seeds the folders first and clears the records.
    RunResult run(const CommandRow& row, const RunFolders& folders, const std::string& verbosity,
                  const std::optional<std::string>& format) const {
        QevRunner runner = QevRunner::fromEnvironment(row.binary);
        // Relative file names in the table, such as artifact.zip, are resolved against this
        // folder, and files a command writes beside itself land where leakingFiles looks.
        runner.workDir(folders.work.path().string());
        // These variables are removed because the environment of the test runner could otherwise
        // change the case: a ready token would make the sign-in unnecessary, another profile or
        // credentials file would replace the seeded ones, and the proxy variables could send
        // requests past the rig's proxy.
        for (const char* name :
             {"OSTREL_TOKEN", "QEV_PROFILE", "QEV_CREDENTIALS", "OSTREL_LOCAL_FOLDER", "HTTPS_PROXY", "https_proxy",
              "ALL_PROXY", "all_proxy", "HTTP_PROXY", "http_proxy", "NO_PROXY", "no_proxy"}) {
            runner.env(name, std::nullopt);
        }
        // The home variable has a different name on different platforms, so it comes from a
        // constant. Pointing it at the run's folder makes the seeded files the ones in use and
        // keeps the real home of the user out of the test. An empty format leaves QEV_OUTPUT
        // unset.
        return runner.run(row.args, "",
                          {{base::sys::HOME_VARIABLE, folders.home.path().string()},
                           {"QEV_CONFIG", configFile_.string()},
                           {"QEV_VERBOSE", verbosity},
                           {"QEV_OUTPUT", format}});
    }

private:
    support::FakeAccountService service_{ACCESS_KEY_ID, ACCESS_KEY_SECRET};
    // Each rig has its own proxy, so the challenges and request lines read after the shard can be
    // added up over the rigs without counting any twice.
    support::ForwardProxy proxy_;
    TempDir inputs_;
    fs::path configFile_;
};

// One command line of the table at one verbosity in one output format.
struct RunCase {
    // Three pointers into lists that live until the program ends: the rows of allRows(), the
    // verbosities and the formats. A case owns nothing and is cheap to hold by the hundred, but
    // must not be made from a temporary or a local copy.
    const CommandRow* row;
    const std::string* verbosity;
    const std::optional<std::string>* format;
};

// The `flow pipeline` commands: they sign in and then fail at the service's fixed address, which no test reaches.
const std::vector<CommandRow>& flowPipelineRows() {
    // The lines leave out the two words they have in common, and the lambda turns them into full
    // rows. It runs once, on the first call.
    static const std::vector<CommandRow> rows = [] {
        // Two identifiers stand in for a pipeline and a template. Neither needs to exist anywhere,
        // as the runs fail before any service could look them up.
        const std::string p = "zri:ostrel-dev:pipeline:::p-1";
        const std::string t = "zri:ostrel-dev:pipeline:::t-1";
        std::vector<std::vector<std::string>> lines{
            {"list"},
            {"show", p},
            {"create", "p"},
            {"update", p, "--name", "n"},
            {"delete", p},
            {"environment", "list"},
            {"profile", "list"},
            {"snapshot", "list", p},
            {"snapshot", "show", p, "s-1"},
            {"version", "wait", p, "1", "--timeout", "0"},
            {"version", "activate", p, "1"},
            {"version", "cancel", p, "1"},
            {"version", "deactivate", p, "1"},
            {"version", "pause", p, "1"},
            {"version", "resume", p, "1"},
            {"version", "upgrade", p, "--from", "1", "--to", "2"},
            {"version", "job", "list", p, "1"},
            {"version", "job", "show", p, "1", "j-1"},
            {"version", "operation", "list", p, "1"},
            {"version", "operation", "show", p, "1", "o-1"},
            {"version", "list", p},
            {"version", "show", p, "1"},
            {"version", "delete", p, "1"},
            {"version", "log", "level", "get", p, "1"},
            {"version", "log", "level", "set", p, "1", "--root", "info"},
            {"version", "scheduler", "get", p, "1"},
            {"version", "scheduler", "set", p, "1", "--schedule", "none"},
            {"template", "list"},
            {"template", "show", t},
            {"template", "update", t, "n"},
            {"template", "delete", t},
            {"template", "create", "t", "batch-2", "p.jar", "Main", "--ports", "a:b"},
            {"template", "version", "list", t},
            {"template", "version", "show", t, "1"},
            {"template", "version", "delete", t, "1"},
            {"template", "version", "create", t, "batch-2", "--source-version", "1", "--ports", "a:b"},
            {"version", "create", "v", p, t, "1", "in=zri:ostrel-dev:catalog:::c-1"},
        };
        std::vector<CommandRow> out;
        // The reference is not const, since the line itself is extended below before it goes into
        // the row.
        for (auto& line : lines) {
            std::string name = "flow-pipeline";
            for (const auto& word : line) {
                // The name takes the leading words made of small letters only and stops at the
                // first other one. For {"version", "wait", p, "1"} it is
                // flow-pipeline-version-wait, as the colons in p end it. A plain argument counts
                // as a word too, so {"create", "p"} becomes flow-pipeline-create-p, which does no
                // harm in a label.
                if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; })) break;
                name += "-" + word;
            }
            // Done after the name is made, because the name already starts with these two words.
            // They have to stand first for the binary to find the command and for the coverage
            // test to count it.
            line.insert(line.begin(), {"flow", "pipeline"});
            // All the lines share one expectation: exit code 3 after a sign-in. The text is left
            // empty, so the wording of the failure is not checked, while the search for secrets is
            // the same as for the other rows.
            out.push_back({name, "QEV_BINARY", line, 3, "", true});
        }
        return out;
    }();
    return rows;
}

// Every row: the table above and the flow pipeline lines.
const std::vector<CommandRow>& allRows() {
    static const std::vector<CommandRow> rows = [] {
        // The table comes first and the flow pipeline rows after it. shards() and rigCount() take
        // an index of commandTable().size() or more to mean a flow pipeline row, so this order has
        // to stay, and rows added in front of or between the two would be put in the wrong kind of
        // shard.
        std::vector<CommandRow> out = commandTable();
        const auto& more = flowPipelineRows();
        out.insert(out.end(), more.begin(), more.end());
        return out;
    }();
    return rows;
}

// The rows run in shards of consecutive rows, so that the test runner spreads them over its jobs: twelve rows of the
// table a shard, three of the flow pipeline rows, which each wait out the client's retries (about 3 s a run).
struct Shard {
    // Indexes into allRows(), with end one past the last row. The rows of {12, 24} are 12 to 23.
    std::size_t begin;
    std::size_t end;
};

const std::vector<Shard>& shards() {
    static const std::vector<Shard> all = [] {
        std::vector<Shard> out;
        const std::size_t table = commandTable().size();
        // The minimum cuts the last shard to the rows that are left. A table of 30 rows would give
        // {0, 12}, {12, 24} and {24, 30}. A full shard makes 12 × 20 = 240 runs of the binary.
        for (std::size_t at = 0; at < table; at += 12) out.push_back({at, std::min(table, at + 12)});
        // Starts afresh at the first flow pipeline row even if the last table shard was short, so
        // no shard holds both kinds. rigCount() looks at the first row alone and depends on this.
        // Three rows make 60 runs.
        for (std::size_t at = table; at < allRows().size(); at += 3) out.push_back({at, std::min(allRows().size(), at + 3)});
        return out;
    }();
    return all;
}

// The upper bound for the test parameters. It follows the length of the tables, so new rows get
// their test without any number to adjust here.
std::size_t shardCount() {
    return shards().size();
}

// Every verbosity and output format of the rows of one shard.
std::vector<RunCase> shardCases(std::size_t shard) {
    std::vector<RunCase> cases;
    // A reference and not a copy: the addresses taken below have to belong to the list that stays
    // alive, and not to a local one that ends with this function.
    const auto& rows = allRows();
    // A shard number outside the list throws from at() instead of reading past the end.
    for (std::size_t at = shards().at(shard).begin; at < shards().at(shard).end; ++at) {
        // Both loop variables have to be references for the same reason: the address of a loop
        // copy would be stale after its round. The order is row, then verbosity, then format, so
        // neighbouring cases differ in the format first.
        for (const auto& verbosity : VERBOSITIES) {
            for (const auto& format : OUTPUT_FORMATS) cases.push_back({&rows[at], &verbosity, &format});
        }
    }
    return cases;
}

// Each case runs the binary as a child process and waits for it: a few rigs run cases side by side. The flow pipeline
// rows spend their run asleep between the client's retries, so their shards run fifteen cases at once.
std::size_t rigCount(std::size_t shard) {
    // With 60 cases at about 3 s each, one rig would need some 180 s. Fifteen rigs take them in
    // four rounds, which is about 12 s, and the processes are asleep for most of it, so their
    // number does not depend on the processor count.
    if (shards().at(shard).begin >= commandTable().size()) return 15;
    // These runs do keep the processor busy, so the number follows the hardware within narrow
    // limits. The library may report 0 when it can't tell, and 0 / 4 is raised to 1; 8 threads
    // give 2, and 16 give 4, which is cut to 2.
    return std::clamp<std::size_t>(std::thread::hardware_concurrency() / 4, 1, 2);
}

// The parameter is the index of a shard. Each test has rigs of its own, so the challenges and
// request lines it counts are those of its shard alone.
class SecretsNeverShown : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override {
        // All rigs are ready before the first worker starts, and the list does not change while
        // they run. Holding them by pointer keeps each rig at one address while the list grows.
        for (std::size_t i = 0; i < rigCount(GetParam()); ++i) rigs_.push_back(std::make_unique<Rig>());
    }

    // Runs every case of the shard on one rig of its own at a time; the cases are taken in table order.
    void runShard(const std::function<void(Rig&, const RunCase&)>& check) {
        const std::vector<RunCase> cases = shardCases(GetParam());
        // The one piece of state the workers share for writing. There is no fixed split of the
        // cases, so a worker with slow runs simply takes fewer of them.
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> workers;
        for (auto& rig : rigs_) {
            // The rig's address is copied into the closure by itself, because the loop variable
            // rig moves on to the next one while this thread may not have started yet. The rest is
            // captured by reference, which holds because the threads are joined before this
            // function returns.
            workers.emplace_back([&, rigAt = rig.get()] {
                // Each increment hands out a different index, so no case is run twice or left out.
                // A worker stops at the first index past the end: with 240 cases and two workers
                // the counter finishes at 242. One rig stays with one worker, which keeps its runs
                // one after another.
                for (std::size_t at = next++; at < cases.size(); at = next++) check(*rigAt, cases[at]);
            });
        }
        // Joining ends the use of the cases, the counter and the check, which live in this call or
        // its caller. It also means that the proxies' counts are final when the test reads them.
        for (auto& worker : workers) worker.join();
    }

    std::vector<std::unique_ptr<Rig>> rigs_;
};

// The checks of one case on the rig it ran on.
void checkCase(Rig& rig, const RunCase& runCase) {
    // Runs on a worker thread, side by side with other cases of the shard, so it touches only its
    // own rig and the folders it makes here. The steps depend on their order: seed, clear the
    // records, run, read the records, then search.
    const CommandRow& row = *runCase.row;
    const std::string& verbosity = *runCase.verbosity;
    const std::optional<std::string>& format = *runCase.format;
    // Added to each message below, as the messages of several workers can mix and the test name
    // tells no more than the shard. It holds the two variables in the form in which the run can be
    // repeated by hand.
    const std::string label = row.name + " QEV_VERBOSE=" + verbosity + " QEV_OUTPUT=" + format.value_or("(unset)");
    RunFolders folders;
    rig.seed(folders);
    // A small file for the rows that name artifact.zip as the thing to upload or read. Its content
    // holds no secret, so it is written directly and needs no exemption from the search.
    folders.work.write("artifact.zip", "artifact bytes");
    // Has to come before the run: the requests read afterwards supply the forbidden credentials
    // and are checked for the marked token, and those of the previous case on this rig do not
    // belong there.
    rig.service().platform().clearRecords();
    RunResult result;
    if (row.lastPortHeld) {
        // The object holds the port for as long as it lives, so it is kept in a block around the
        // run alone. The binary asks for port 65535, the highest there is, finds it taken and has
        // no higher one to try.
        const qev::test::LastPortHold held;
        result = rig.run(row, folders, verbosity, format);
    } else {
        result = rig.run(row, folders, verbosity, format);
    }
    // A run that was cut off says nothing about the rest, so the case ends here. The ASSERT leaves
    // this function alone: the worker goes on with the next case.
    ASSERT_FALSE(result.timedOut) << label;
    EXPECT_EQ(result.exitCode, row.exitCode) << label << "\n" << result.out << result.err;
    if (!row.shows.empty()) {
        EXPECT_THAT(result.out + result.err, HasSubstr(row.shows)) << label;
    }
    // The secrets were in play: the run signed in, and the platform got the marked token.
    const auto requests = rig.service().platform().requests();
    // Guards against a check that passes for the wrong reason: a run that fails before the sign-in
    // has no token to leak, and the search would find nothing.
    if (row.signsIn) {
        EXPECT_GE(rig.service().tokenRequests(), 1u) << label;
    }
    for (const auto& request : requests) {
        // The rule is for the services behind the common base address. Lookup and token requests
        // have other paths and are passed over.
        if (request.path.rfind("/config/v1/", 0) != 0) continue;
        // A missing header is treated as an empty one, where the search gives npos and the
        // comparison with 0 fails as it should. A value that starts with "Bearer " and the prefix
        // shows that the token sent is one the search would recognize.
        EXPECT_EQ(request.header("Authorization").value_or("").rfind("Bearer " + TOKEN_PREFIX, 0), 0u)
            << label << " " << request.path;
    }
    // The run's logging was on, so the masking was at work.
    if (row.signsIn && verbosity != "off") {
        // The request line on standard error shows that logging took place in this run. With
        // logging silent, the search for secrets in it would succeed without having looked at
        // anything.
        EXPECT_THAT(result.err, HasSubstr("> POST " + rig.service().tokenUrl())) << label;
    }
    std::vector<std::string> forbidden = markers();
    // The list is made for each run, as signatures and tokens differ from run to run. The tokens
    // are covered by the marker already, but the signatures hold none and would go unnoticed
    // without this step.
    for (auto& credential : credentialsOf(requests)) forbidden.push_back(std::move(credential));
    // The exception is for standard output of the rows marked for it. The cut is needed although
    // the token is a wanted result, because both the marker and the token taken from the recorded
    // requests are on the forbidden list.
    const std::string out = row.printsToken ? withoutPrintedTokens(result.out) : result.out;
    // Searches the text with the tokens cut out but prints the original, so a failure shows the
    // output as the user would have seen it.
    EXPECT_THAT(foundIn(out, forbidden), IsEmpty()) << label << "\n" << result.out;
    EXPECT_THAT(foundIn(result.err, forbidden), IsEmpty()) << label << "\n" << result.err;
    // Comes after the run has ended, when the files it wrote are complete. Failures list each file
    // with the text found in it.
    EXPECT_THAT(folders.leakingFiles(forbidden), IsEmpty()) << label;
}

TEST_P(SecretsNeverShown, InOutputLogsOrFilesOfAnyCommandVerbosityOrFormat) {
    // Returns when all cases of the shard are done. Failed checks are recorded as they happen, and
    // the totals below are looked at in any case.
    runShard(checkCase);
    // Every request went through a proxy, which wanted the password: the sign-in and the command clients send it
    // only once the proxy asks for it.
    std::vector<std::string> lines;
    int challenges = 0;
    // Summed over the rigs because chance decides which one a case ran on; a single rig may have
    // served none of the rows that matter here.
    for (const auto& rig : rigs_) {
        challenges += rig->proxy().challenges();
        const auto rigLines = rig->proxy().requestLines();
        lines.insert(lines.end(), rigLines.begin(), rigLines.end());
    }
    const auto& rows = allRows();
    const Shard& shard = shards().at(GetParam());
    // A shard whose rows all stay offline may rightly end without a single challenge, so the count
    // is demanded only if some row in it signs in. The casts turn the unsigned indexes into the
    // signed type that iterator arithmetic takes.
    const bool signsIn = std::any_of(rows.begin() + static_cast<std::ptrdiff_t>(shard.begin),
                                     rows.begin() + static_cast<std::ptrdiff_t>(shard.end),
                                     [](const CommandRow& row) { return row.signsIn; });
    if (signsIn) {
        EXPECT_GT(challenges, 0);
    }
    // The other shards end here, as their rows need not reach the paths below. The rows that do
    // stand among the first twelve of the table, which is shard 0; moving them further down would
    // make this part fail.
    if (GetParam() != 0) return;
    // The first rows of the table reach each of these.
    for (const std::string path : {"/oauth2/token", "/lookup/v1/platform/apis", "/config/v1/moved",
                                   "/config/v1/catalogs", "/config/v1/denied", "/config/v1/broken"}) {
        // A search inside the line and not a comparison, since a request line also has the method
        // and the rest of the address. /config/v1/catalogs is reached by following the redirect
        // from /config/v1/moved.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&path](const std::string& line) {
            return line.find(path) != std::string::npos;
        })) << path;
    }
}

// One test for each shard, with the numbers from 0 to shardCount() - 1, as the end of the range is
// not included. Each can be picked by a filter, so a runner can give them to separate jobs.
INSTANTIATE_TEST_SUITE_P(Rows, SecretsNeverShown, ::testing::Range<std::size_t>(0, shardCount()));

// The shipped commands that neither sign in nor talk to the platform: the catalog commands over the local data
// service (its copies from the platform excepted), which serves the local catalog files.
bool isOffline(const std::string& command) {
    // The blank at the end of each prefix makes it match whole words: a command named local
    // catalogs would not pass. "local catalog copy create" is not offline, because it reads from
    // the platform, and so it needs a row; "local catalog list" would be.
    return command.starts_with("local catalog ") && !command.starts_with("local catalog copy ");
}

// The words of every shipped command (groups walked down to their commands), hidden ones included.
void collectCommands(ostrel::platform::cli::BaseCommand& command, const std::string& words,
                     std::vector<std::string>& out) {
    // A command that is not a group gives a null pointer here and is recorded as it is. Groups add
    // nothing for themselves, so the list holds commands that can be run and no bare group names.
    auto* group = dynamic_cast<ostrel::platform::cli::CommandGroup*>(&command);
    if (group == nullptr) {
        out.push_back(words);
        return;
    }
    // The children are made by this call and live until the loop ends, which covers the recursion
    // into them. The words grow on the way down: from "catalog" to "catalog layer" to "catalog
    // layer show".
    for (auto& [name, child] : group->createChildCommands()) collectCommands(*child, words + " " + name, out);
}

TEST(SecretsNeverShownTable, EveryShippedCommandThatTalksToThePlatformHasARow) {
    // The registry starts out empty and is filled by the call below with the families the shipped
    // program registers. The commands are taken from the program itself and not from a list kept
    // by hand, so a new command is noticed without any change here.
    ostrel::platform::cli::CommandRegistry registry;
    ostrel::platform::cli::registerCommandFamilies(registry);
    std::vector<std::string> commands;
    // The factory is called here and its result lives until the end of the statement, long enough
    // for the whole walk below that command.
    for (const auto& [name, factory] : registry.entries()) collectCommands(*factory(), name, commands);
    // With an empty or nearly empty list the check below would find nothing missing and pass. The
    // ASSERT ends the test in that case, as its result would mean nothing.
    ASSERT_GT(commands.size(), 100u);
    // A row covers the command its leading words name.
    std::set<std::string> covered;
    for (const auto& row : allRows()) {
        // Rows for the other binary run test commands that are not shipped, so they cover nothing
        // here. The conversion to std::string makes this a comparison of the text; with two plain
        // char pointers it would compare addresses.
        if (std::string(row.binary) != "QEV_BINARY") continue;
        std::string words;
        for (const auto& arg : row.args) {
            words += (words.empty() ? "" : " ") + arg;
            // Each beginning of the row is entered, as the row does not say where the command ends
            // and its arguments start. {"catalog", "show", "zri:ostrel-dev:data:::c1"} enters
            // "catalog", "catalog show" and the full line. The extra entries do no harm, since
            // just the names of real commands are looked up.
            covered.insert(words);
        }
    }
    // The gaps are collected and reported together, one to a line in the form in which the command
    // is typed, so one run of the test shows all the rows to be added.
    std::string missing;
    std::size_t offline = 0;
    for (const auto& command : commands) {
        if (isOffline(command)) {
            // Counted so that the exemption itself can be checked: if the local commands were
            // renamed, isOffline would match nothing any more and the count would stay at 0.
            ++offline;
        } else if (!covered.contains(command)) {
            missing += "\n  qev " + command;
        }
    }
    EXPECT_TRUE(missing.empty()) << "commands without a row in the secret-marker table:" << missing;
    EXPECT_GT(offline, 0u) << "the offline commands are no longer where isOffline looks for them";
}

}  // namespace
