#include "platform/data/local/dataservice/tools/copy/CopyInitAndPull.h"

#include "platform/data/local/dataservice/tools/copy/CopySteps.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {

Commands AbstractCopyInitAndPull::subCommands() {
    auto steps = initSubCommands();
    for (auto& step : pullSubCommands()) steps.push_back(std::move(step));
    return steps;
}

Commands AbstractCopyInitAndPull::pullSubCommands() { return CopySteps::pullSteps(*this); }

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
