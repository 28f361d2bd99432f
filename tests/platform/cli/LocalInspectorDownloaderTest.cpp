// The local inspector download against the fake artifact service, with a temporary home folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/config/ReferenceConfig.h"
#include "platform/cli/ExecutionContext.h"
#include "platform/cli/production/LocalInspectorDownloader.h"
#include "platform/cli/MainHelper.h"
#include "platform/cli/commands/version/ArtifactServiceFake.h"
#include "platform/cli/credentials/Credentials.h"
#include "support/CommandHarness.h"
#include "support/SleepRecordingClock.h"

namespace {

namespace fs = std::filesystem;
using namespace ostrel::platform::cli;
using qev::test::ArtifactServiceFake;
using qev::test::CommandHarness;
using ::testing::HasSubstr;

const std::string kInspector = "zri:ostrel:artifact:::com.ostrel.platform.data.local:local-dataservice-inspector:";

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The message of the failure and of each nested cause, joined by " / ".
std::string messages(const std::exception& e) {
    std::string text = e.what();
    try {
        std::rethrow_if_nested(e);
    } catch (const std::exception& cause) {
        text += " / " + messages(cause);
    }
    return text;
}

std::vector<std::optional<std::string>> requestedScopes(const support::FakePlatform& platform) {
    std::vector<std::optional<std::string>> scopes;
    for (const auto& request : platform.requests()) {
        if (request.method != "POST" || request.path != "/oauth2/token") continue;
        auto form = request.formFields();
        auto scope = form.find("scope");
        scopes.push_back(scope == form.end() ? std::nullopt : std::optional<std::string>(scope->second));
    }
    return scopes;
}

class LocalInspector : public ::testing::Test {
protected:
    LocalInspector() { harness_.clock(std::make_shared<qev::test::SleepRecordingClock>()); }

    fs::path folder() const { return harness_.home().path() / ".ostrel" / "qevcli" / "inspector"; }
    std::string packageKey() const {
        const std::string& version = LocalInspectorDownloader::ARTIFACT_VERSION();
        return kInspector + version + "/" + LocalInspectorDownloader::JAR();
    }
    void publish(const std::string& bytes, const std::string& digest) {
        artifacts_.serve(
            kInspector + "NONE/maven-metadata.xml",
            qev::test::metadataXml(LocalInspectorDownloader::ARTIFACT_VERSION(),
                                   {{"0.0.1", ""}, {LocalInspectorDownloader::ARTIFACT_VERSION(), digest}}));
        artifacts_.serve(packageKey(), bytes);
    }

    CommandHarness harness_{[](auto&) {}};
    ArtifactServiceFake artifacts_{harness_.platform({{"artifact", "v1"}})};
};

TEST_F(LocalInspector, DownloadsOnceReplacingOlderFilesAndRestoresTheScope) {
    publish("inspector package", qev::test::sha256Hex("inspector package"));
    fs::create_directories(folder());
    std::ofstream(folder() / "local-dataservice-inspector-0.0.1.jar") << "old";
    std::ofstream(folder() / "unrelated.txt") << "other";
    auto context = harness_.context();
    context->switchScope("project-7");

    const fs::path package = LocalInspectorDownloader::installLocalInspector(*context);
    EXPECT_EQ(package, folder() / LocalInspectorDownloader::JAR());
    EXPECT_EQ(read(package), "inspector package");
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{LocalInspectorDownloader::JAR()});
    EXPECT_EQ(context->scope(), "project-7");
    EXPECT_THAT(harness_.contextOut(), HasSubstr("Downloading local data inspector. This operation might take some "
                                                 "minutes, but it is only needed once per CLI version"));
    // The lookup's token and the download's token: neither has a scope ("null" means none).
    for (const auto& scope : requestedScopes(harness_.platform())) EXPECT_EQ(scope, std::nullopt);

    // Present: no network call at all.
    harness_.platform().clearRecords();
    EXPECT_EQ(LocalInspectorDownloader::installLocalInspector(*context), package);
    EXPECT_TRUE(harness_.platform().requests().empty());
}

TEST_F(LocalInspector, NothingIncompleteOrUnverifiedIsAccepted) {
    support::Reply dropped{200, "", "application/octet-stream"};
    dropped.drop = true;
    struct Case {
        const char* what;
        std::string digest;
        std::optional<support::Reply> answer;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"interrupted download", qev::test::sha256Hex("inspector package"), dropped,
         "Local inspector download has failed. An error occurred while downloading the inspector file"},
        {"digest mismatch", qev::test::sha256Hex("something else"), std::nullopt, "does not match the SHA-256"},
        {"no digest", "", std::nullopt, "publishes no SHA-256 digest"},
        {"not a digest", "abc", std::nullopt, "publishes no SHA-256 digest"},
    };
    for (const auto& c : cases) {
        publish("inspector package", c.digest);
        if (c.answer) artifacts_.reply(packageKey(), *c.answer);
        auto context = harness_.context();
        context->switchScope("before");
        try {
            LocalInspectorDownloader::installLocalInspector(*context);
            ADD_FAILURE() << c.what << ": no failure";
        } catch (const std::exception& e) {
            EXPECT_THAT(messages(e), HasSubstr("Cannot install local inspector")) << c.what;
            EXPECT_THAT(messages(e), HasSubstr(c.message)) << c.what;
        }
        EXPECT_TRUE(namesIn(folder()).empty()) << c.what;
        EXPECT_EQ(context->scope(), "before") << c.what;
    }
    // The next call starts again and succeeds.
    publish("inspector package", qev::test::sha256Hex("inspector package"));
    auto context = harness_.context();
    EXPECT_EQ(read(LocalInspectorDownloader::installLocalInspector(*context)), "inspector package");
}

TEST_F(LocalInspector, ChinaEnvironmentsAreRefusedWithoutTouchingAnything) {
    // Token endpoints of the two China environments (never reached: the refusal comes first).
    base::config::ReferenceConfig::add(
        "qev-test-china.conf",
        "qev.environments.test-cn {\n"
        "  token-endpoint-url = \"http://127.0.0.1:9/cn/oauth2/token\"\n"
        "  environment = production-cn\n  api-lookup-url = \"http://127.0.0.1:9/cn\"\n}\n"
        "qev.environments.test-cn-dev {\n"
        "  token-endpoint-url = \"http://127.0.0.1:9/cn-dev/oauth2/token\"\n"
        "  environment = staging-cn\n  api-lookup-url = \"http://127.0.0.1:9/cn-dev\"\n}\n");
    fs::create_directories(folder());
    std::ofstream(folder() / "local-dataservice-inspector-0.0.1.jar") << "old";
    for (const auto& [endpoint, partition] : std::vector<std::pair<std::string, std::string>>{
             {"http://127.0.0.1:9/cn/oauth2/token", "ostrel-cn"},
             {"http://127.0.0.1:9/cn-dev/oauth2/token", "ostrel-cn-dev"}}) {
        auto context = harness_.context();
        context->setCredentials(context->getCredentials().toBuilder().endpointUrl(endpoint).build());
        harness_.platform().clearRecords();
        try {
            LocalInspectorDownloader::installLocalInspector(*context);
            ADD_FAILURE() << partition;
        } catch (const LocalInspectorNotAvailableInEnvironment& e) {
            EXPECT_EQ(std::string(e.what()),
                      "The local inspect commands are not available in the \"" + partition + "\" environment");
        } catch (const std::exception& e) {
            ADD_FAILURE() << partition << ": " << messages(e);
        }
        EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"local-dataservice-inspector-0.0.1.jar"});
        EXPECT_TRUE(artifacts_.downloads().empty());
    }
}

// On Windows the folder above the inspector folder must be writable: else a warning in verbose output and a
// failure, before any request; a writable one is downloaded into.
TEST_F(LocalInspector, OnWindowsTheCliFolderMustBeWritable) {
    publish("inspector package", qev::test::sha256Hex("inspector package"));
    auto context = harness_.context();
    const fs::path blocked = harness_.home().path() / "a-file";
    std::ofstream(blocked) << "not a folder";
    const fs::path unwritable = blocked / "inspector" / LocalInspectorDownloader::JAR();
    harness_.platform().clearRecords();
    try {
        LocalInspectorDownloader::getOrLoadFile(unwritable, *context, "Windows 10");
        ADD_FAILURE() << "no failure";
    } catch (const std::exception& e) {
        EXPECT_EQ(messages(e), "Inspector download has failed");
    }
    EXPECT_THAT(harness_.contextOut(),
                HasSubstr("Cannot write to the QEV CLI home folder. Try running the command prompt as administrator"));
    EXPECT_TRUE(harness_.platform().requests().empty());

    fs::create_directories(folder());
    const fs::path package = folder() / LocalInspectorDownloader::JAR();
    EXPECT_EQ(LocalInspectorDownloader::getOrLoadFile(package, *context, "Windows 10"), package);
    EXPECT_EQ(read(package), "inspector package");
}

}  // namespace
