#include "platform/cli/commands/local/UntilInterrupted.h"

#include "base/sys/Interrupt.h"
#include "platform/data/local/common/server/ServerBase.h"

namespace ostrel::platform::cli::commands::local {

void untilInterrupted(data::local::common::server::ServerBase& server, const std::function<void()>& wait) {
    base::sys::InterruptHandler interrupt([&server] { server.stop(); });
    wait();
}

}  // namespace ostrel::platform::cli::commands::local
