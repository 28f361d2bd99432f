#include "platform/data/local/dataservice/tools/copy/Command.h"

namespace ostrel::platform::data::local::dataservice::tools::copy {

void CompositeCommand::execute() {
    for (auto& step : subCommands()) step->execute();
}

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
