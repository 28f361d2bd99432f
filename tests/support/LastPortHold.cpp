/*
 * Tries to bind the port every 50 ms for up to two minutes, after taking a process-wide mutex that
 * makes holds in one process queue.
 */
#include "support/LastPortHold.h"

#include <chrono>
#include <thread>

#include "base/httpserver/HttpServer.h"

namespace qev::test {

namespace {

std::mutex& turns() {
    static std::mutex turns;
    return turns;
}

}  // namespace

LastPortHold::LastPortHold() : turn_(turns()) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (;;) {
        base::httpserver::ServerOptions options;
        options.minThreads = 1;
        auto holder = std::make_unique<base::httpserver::HttpServer>(options);
        try {
            holder->bind(PORT);
            holder_ = std::move(holder);
            return;
        } catch (const base::httpserver::ServerBindException&) {
        }
        if (std::chrono::steady_clock::now() >= until) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Defined here, where HttpServer is complete, as unique_ptr's deletion needs. Members go in
// reverse order, so the server is destroyed before the mutex is released.
LastPortHold::~LastPortHold() = default;

}  // namespace qev::test
