#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "LogCapture.h"
#include "base/sys/Platform.h"
#include "platform/data/client/auth/Credentials.h"
#include "support/Quoted.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace ostrel::platform::data::client {
namespace {

using base::config::Config;
namespace D = CredentialsDiscovery;

const char* const AccountFile =
    "ostrel.user.id=someone\nostrel.environment=prod\nostrel.client.id=file-app\nostrel.access.key.id=file-key\n"
    "ostrel.access.key.secret=file-secret\nostrel.token.endpoint.url=http://127.0.0.1:1/oauth2/token\n";

struct CredentialsTest : ::testing::Test {
    qev::test::TempDir dir;
    testing::LogCapture log;
    qev::test::ScopedEnv home{base::sys::HOME_VARIABLE, (dir.path() / "home").string()};

    std::optional<Credentials> discover(const std::string& section) {
        return D::fromConfig(Config::parseString(section).resolve(), std::nullopt, log.logger);
    }
    std::string failure(const std::string& section) {
        try {
            discover(section);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no failure";
    }
    // A run-as token file that passes the ownership check.
    std::string runAsFile() {
        auto p = dir.write("identity/access-token", R"({"access_token":"t","expires_in":3600,"exp":1})");
        std::filesystem::permissions(p.parent_path(), std::filesystem::perms(0700));
        std::filesystem::permissions(p, std::filesystem::perms(0600));
        return p.string();
    }
};

TEST_F(CredentialsTest, ValidationAllowsOneKindPlusAScope) {
    struct Case {
        const char* section;
        const char* message;  // empty when accepted
    } cases[] = {
        {"credentials {}", ""},
        {"credentials.force-run-as-id = true", ""},
        {"credentials.file-path = /x\ncredentials.ostrel-account.ostrel-token-scope = s", ""},
        {"credentials.file-path = /x\ncredentials.ostrel-token = t",
         "requirement failed: only one type of credentials configuration can be specified, found: "
         "[file-path,ostrel-token]"},
        {"credentials.force-run-as-id = true\ncredentials.file-path = /x",
         "requirement failed: only one type of credentials configuration can be specified, found: "
         "[force-run-as-id,file-path]"},
    };
    for (auto& c : cases) {
        std::string got;
        try {
            D::validate(Config::parseString(c.section).resolve());
        } catch (const std::exception& e) {
            got = e.what();
        }
        EXPECT_EQ(got, c.message) << c.section;
    }
}

TEST_F(CredentialsTest, EachSourceInItsOrder) {
    auto file = dir.write("creds.properties", AccountFile);
    // A credentials file named in the configuration, its scope replaced by the configured one.
    auto found = discover("credentials.file-path = " + qev::test::quoted(file.string()) +
                          "\ncredentials.ostrel-account.ostrel-token-scope = \"zri:project:p1\"");
    EXPECT_EQ(std::get<OstrelAccountCredentials>(*found),
              (OstrelAccountCredentials{"file-app", "file-key", "file-secret", "http://127.0.0.1:1/oauth2/token",
                                        "zri:project:p1"}));
    EXPECT_TRUE(log.has("Reading credentials from file " + file.string()));
    EXPECT_TRUE(log.has("Getting Ostrel ostrelTokenScope = zri:project:p1"));

    found = discover(R"(credentials.ostrel-account {
        ostrel-client-id = app, ostrel-access-key-id = key, ostrel-access-key-secret = secret })");
    EXPECT_EQ(std::get<OstrelAccountCredentials>(*found),
              (OstrelAccountCredentials{"app", "key", "secret", std::nullopt, std::nullopt}));
    EXPECT_TRUE(log.has("Getting Ostrel account credentials from configuration, ostrel-client-id = app"));

    found = discover("credentials.ostrel-token = fixed-bearer");
    EXPECT_EQ(std::get<FixedOstrelTokenCredentials>(*found),
              (FixedOstrelTokenCredentials{"fixed-bearer", std::nullopt}));
    EXPECT_TRUE(log.has("Getting Ostrel Token credentials from configuration"));

    // Only a scope: falls through to the default credentials file, which takes the scope.
    dir.write("home/.ostrel/credentials.properties", AccountFile);
    found = discover("credentials.ostrel-account.ostrel-token-scope = sc");
    EXPECT_EQ(std::get<OstrelAccountCredentials>(*found).ostrelTokenScope, "sc");
    EXPECT_TRUE(log.has("Reading credentials from default credentials file " +
                        (dir.path() / "home/.ostrel/credentials.properties").string()));
    EXPECT_EQ(log.text().find("secret"), std::string::npos);  // no secret in any line
}

TEST_F(CredentialsTest, NothingFoundAndBadFiles) {
    EXPECT_FALSE(discover(""));
    EXPECT_TRUE(log.has("RunAsId token file not found /dev/shm/identity/access-token"));
    EXPECT_TRUE(log.has("Default credentials file not found"));

    // Paths in the configuration's quoted strings with forward slashes: a backslash there begins an escape.
    EXPECT_EQ(failure("credentials.file-path = \"" + dir.path().generic_string() + "\""),
              "requirement failed: Can not read file " + dir.path().generic_string());
    auto missingKey = dir.write("partial.properties", "ostrel.client.id=a\nostrel.access.key.secret=s\n");
    EXPECT_NE(failure("credentials.file-path = \"" + missingKey.generic_string() + "\"").find("ostrel.access.key.id"),
              std::string::npos);
}

TEST_F(CredentialsTest, RunAsFileWinsOnlyWhenEnabledAndTrusted) {
    auto path = runAsFile();
    auto inlineToken = "\ncredentials.ostrel-token = configured";
    // Named explicitly: wins over the configured token.
    auto found = discover("ostrel.token.file-path = " + qev::test::quoted(path) + inlineToken);
    EXPECT_EQ(std::get<RunAsIdOstrelTokenCredentials>(*found).ostrelTokenPath, path);
    EXPECT_TRUE(log.has("RunAsId token file found at " + path));

    // A file writable by others is not trusted, nor one in a folder writable by others.
    std::filesystem::permissions(path, std::filesystem::perms(0622));
    found = discover("ostrel.token.file-path = " + qev::test::quoted(path) + inlineToken);
    EXPECT_TRUE(std::holds_alternative<FixedOstrelTokenCredentials>(*found));
    std::filesystem::permissions(path, std::filesystem::perms(0600));
    std::filesystem::permissions(std::filesystem::path(path).parent_path(), std::filesystem::perms(0777));
    EXPECT_EQ(D::untrustedFileReason(path).value_or(base::fs::FileRefusal{}).reason,
              "is in a folder writable by other users");
    std::filesystem::permissions(std::filesystem::path(path).parent_path(), std::filesystem::perms(0700));
    EXPECT_FALSE(D::untrustedFileReason(path));
    EXPECT_EQ(D::untrustedFileReason(dir.path()).value_or(base::fs::FileRefusal{}).reason, "is not a regular file");
    auto missing = D::untrustedFileReason(dir.path() / "none");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->missing);
    EXPECT_EQ(missing->reason, "does not exist");
    // A symbolic link to a trusted file is not trusted.
    auto link = std::filesystem::path(path).parent_path() / "link";
    std::filesystem::create_symlink(path, link);
    EXPECT_EQ(D::untrustedFileReason(link).value_or(base::fs::FileRefusal{}).reason, "is a symbolic link");
}

}  // namespace
}  // namespace ostrel::platform::data::client
