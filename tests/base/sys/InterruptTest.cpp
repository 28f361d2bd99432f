#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "base/sys/Interrupt.h"
#include "support/InterruptProbe.h"

namespace {

// The first interrupt calls the action instead of ending the process; the handler goes without a trace when none
// came.
TEST(InterruptHandler, CtrlCCallsTheActionOnceInsteadOfEndingTheProcess) {
    QEV_SKIP_WITHOUT_CONSOLE();
    {
        base::sys::InterruptHandler untouched([] { ADD_FAILURE() << "no interrupt came"; });
        EXPECT_FALSE(untouched.interrupted());
    }
    std::promise<void> called;
    auto done = called.get_future();
    base::sys::InterruptHandler handler([&called] { called.set_value(); });
    ASSERT_TRUE(qev::test::pressCtrlC());
    ASSERT_EQ(done.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_TRUE(handler.interrupted());
    EXPECT_THROW(base::sys::InterruptHandler([] {}), std::logic_error);
}

}  // namespace
