#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/cli/AppInfo.h"
#include "platform/cli/apiclient/ClientFactoryBase.h"
#include "support/CommandHarness.h"

namespace {

using namespace ostrel::platform::cli;
using namespace ostrel::platform::cli::apiclient;

struct Echo {
    std::string path;
};
BOOST_DESCRIBE_STRUCT(Echo, (), (path))

// A REST interface as later services declare theirs.
struct EchoApi : RestInterface {
    static inline const Declare declare{"EchoApi", {}};
    static inline const auto getEcho = declare.get<Echo>("getEcho", "/echo/{name}", path("name"));
};

class EchoClientFactory final : public ClientFactoryBase {
public:
    EchoClientFactory(ExecutionContext& context, bool scoped) : scoped_(scoped) { construct(context); }

protected:
    void init(ExecutionContext&) override { endpoint_ = "looked-up"; }
    std::string getEndpoint() const override { return base_ + "/echo/v1"; }
    bool isScopeSupported() const override { return scoped_; }

public:
    static inline std::string base_;
    std::string endpoint_;

private:
    bool scoped_;
};

TEST(ClientFactoryBaseTest, ConstructionStepsAndBuiltClients) {
    qev::test::CommandHarness harness([](CommandRegistry&) {});
    auto& platform = harness.platform();
    EchoClientFactory::base_ = platform.url();
    platform.onPrefix("GET", "/echo/v1/echo/", [](const support::RecordedRequest& request) {
        return support::Reply::json("{\"path\":\"" + request.path + "\"}");
    });
    harness.env("OSTREL_TOKEN", "env-token-123").env("QEV_VERBOSE", "headers");
    auto context = harness.context();
    EchoClientFactory factory(*context, true);
    EXPECT_EQ(factory.endpoint_, "looked-up");  // init ran, and what it kept survived
    EXPECT_EQ(factory.logLevel(), LogLevel::HEADERS);
    const auto first = factory.build<EchoApi>();
    const auto second = factory.build<EchoApi>();
    EXPECT_EQ(EchoApi::getEcho(first, "a")->path, "/echo/v1/echo/a");
    EXPECT_EQ(EchoApi::getEcho(second, "b")->path, "/echo/v1/echo/b");
    for (const auto& request : platform.requests()) {
        if (request.path.rfind("/echo/", 0) != 0) continue;
        EXPECT_EQ(request.header("Authorization"), "Bearer env-token-123");
        EXPECT_EQ(request.header("User-Agent"), AppInfo::getUserAgent());
    }
    const std::string log = harness.contextErr();
    EXPECT_NE(log.find("[EchoApi#getEcho] ---> GET " + platform.url() + "/echo/v1/echo/a HTTP/1.1"), std::string::npos);
    EXPECT_EQ(log.find("env-token-123"), std::string::npos);
}

TEST(ClientFactoryBaseTest, ARefusedVerbosityStopsTheConstruction) {
    qev::test::CommandHarness harness([](CommandRegistry&) {});
    harness.platform();
    harness.env("OSTREL_TOKEN", "t").env("QEV_VERBOSE", "loud");
    auto context = harness.context();
    try {
        EchoClientFactory factory(*context, false);
        FAIL() << "constructed";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("QEV_VERBOSE accepts values"), std::string::npos);
    }
}

}  // namespace
