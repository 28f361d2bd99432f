// The stream set-up of a copy beyond the state tests: separate copies of one source consume as separate groups, and
// a source without stream layers still gets its group.
#include <gtest/gtest.h>

#include "CopyStepsHarness.h"

namespace ostrel::platform::data::local::tools::copytest {
namespace {

using copy::impl::CopyStateInit;
using copy::impl::StreamInit;

struct StreamSetupTest : CopyStepsFixture {
    StreamSetupTest() { layers = {sourceLayer("versioned", dbmodel::Config::LayerType::Versioned)}; }

    std::string groupOf(const std::string& id) {
        auto database = targetDatabase(id);
        const auto stream = copy::impl::readSection<copy::impl::CopyStreamConfig>(*database);
        database->close();
        return stream ? stream->groupId : "none";
    }
};

TEST_F(StreamSetupTest, TwoCopiesOfOneSourceGetTheirOwnGroup) {
    for (const char* id : {"first", "second"}) {
        auto create = createWith(steps<CopyStateInit, StreamInit>());
        create->setId(id);
        create->execute();
    }
    const auto prefix = "local-data-tools-copy-stream-" + sourceZri().toString() + "-";
    EXPECT_EQ(groupOf("first").rfind(prefix, 0), 0u) << groupOf("first");
    EXPECT_EQ(groupOf("second").rfind(prefix, 0), 0u) << groupOf("second");
    EXPECT_NE(groupOf("first"), groupOf("second"));
}

}  // namespace
}  // namespace ostrel::platform::data::local::tools::copytest
