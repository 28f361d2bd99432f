#include <gtest/gtest.h>

#include "base/sys/System.h"

namespace {

TEST(System, NamesTheOperatingSystemAndTheMachine) {
    const auto os = base::sys::osName();
    ASSERT_TRUE(os.has_value());
#ifdef __linux__
    EXPECT_EQ(os->name, "Linux");
    EXPECT_FALSE(os->release.empty());
#endif
    const auto host = base::sys::hostName();
    ASSERT_TRUE(host.has_value());
    EXPECT_FALSE(host->empty());
}

TEST(System, Ipv4AddressesOfNumericHosts) {
    // Numeric hosts resolve without a name service.
    EXPECT_EQ(base::sys::ipv4AddressOf("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(base::sys::ipv4AddressOf("10.1.2.3"), "10.1.2.3");
    EXPECT_EQ(base::sys::ipv4AddressOf("::1"), std::nullopt);
}

}  // namespace
