#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/local/common/server/HostPolicy.h"

using ostrel::platform::data::local::common::server::HostPolicy;

namespace {

// A policy for "configured.test" whose late host is the machine address "10.9.8.7", counting the lookups.
HostPolicy policyCounting(int& lookups) {
    return HostPolicy("configured.test", {}, [&lookups] {
        ++lookups;
        return std::vector<std::string>{"10.9.8.7"};
    });
}

}  // namespace

TEST(StartupHostPolicy, LateHostsAreLookedUpOnlyForANameNothingElseAllows) {
    struct Case {
        const char* host;
        bool allowed;
        int lookups;
    };
    const std::vector<Case> cases{
        {"", true, 0},
        {"localhost:8080", true, 0},
        {"127.0.0.1", true, 0},
        {"[::1]:80", true, 0},
        {"Configured.Test:1234", true, 0},
        {"10.9.8.7:5000", true, 1},
        {"rebound.test", false, 1},
        {"10.9.8.70", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        int lookups = 0;
        const auto policy = policyCounting(lookups);
        EXPECT_EQ(policy.allowsHost(c.host), c.allowed);
        EXPECT_EQ(lookups, c.lookups);
    }
}

TEST(StartupHostPolicy, LateHostsAreLookedUpOnceAndServeOriginsToo) {
    int lookups = 0;
    const auto policy = policyCounting(lookups);
    EXPECT_FALSE(policy.allowsHost("rebound.test"));
    EXPECT_TRUE(policy.allowsHost("10.9.8.7"));
    EXPECT_TRUE(policy.isOwnOrigin("http://10.9.8.7:5000", 5000));
    EXPECT_FALSE(policy.isOwnOrigin("http://10.9.8.7:5001", 5000));
    EXPECT_EQ(lookups, 1);
    // Without late hosts the policy holds the loopback names and the given hosts only.
    const HostPolicy plain("0.0.0.0", {"10.9.8.7"});
    EXPECT_TRUE(plain.allowsHost("10.9.8.7:1"));
    EXPECT_FALSE(plain.allowsHost("rebound.test"));
}
