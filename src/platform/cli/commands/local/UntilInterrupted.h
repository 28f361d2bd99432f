#pragma once

#include <functional>

namespace ostrel::platform::data::local::common::server {
class ServerBase;
}  // namespace ostrel::platform::data::local::common::server

namespace ostrel::platform::cli::commands::local {

// Runs `wait` (which returns once the server has ended) while an interrupt of the process (CTRL-C, SIGTERM) stops the
// server gracefully instead of ending the process; then returns normally. A second interrupt ends the process.
void untilInterrupted(data::local::common::server::ServerBase& server, const std::function<void()>& wait);

}  // namespace ostrel::platform::cli::commands::local
