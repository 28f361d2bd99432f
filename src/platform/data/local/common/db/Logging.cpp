#include "platform/data/local/common/db/Logging.h"

#include <iostream>
#include <mutex>
#include <set>

#include "base/console/ProgressLines.h"
#include "base/log/Log.h"

namespace ostrel::platform::data::local::common::db {

namespace {

struct Notices {
    std::mutex mutex;
    std::set<std::string, std::less<>> seen;
    std::function<void(const std::string&)> sink;
};

Notices& notices() {
    static auto* const all = new Notices();
    return *all;
}

// Whether the key is new to the process; it is seen from now on.
bool firstTime(Notices& all, const std::string& key) {
    std::lock_guard lock(all.mutex);
    return all.seen.insert(key).second;
}

}  // namespace

std::shared_ptr<spdlog::logger> namedLogger(const std::string& qualifiedName) {
    const auto dot = qualifiedName.rfind('.');
    return base::log::getLogger(dot == std::string::npos ? qualifiedName : qualifiedName.substr(dot + 1));
}

void noticeOnce(const std::string& key, const std::string& text) {
    auto& all = notices();
    // Written under the lock, so that a sink is never called once it was replaced (its stream may be gone).
    std::lock_guard lock(all.mutex);
    if (!all.seen.insert(key).second) return;
    try {
        if (all.sink) {
            all.sink(text);
        } else {
            base::console::writeOwnLine(std::cerr, text);
        }
    } catch (...) {
        // A notice that cannot be shown stops nothing.
    }
}

void setNoticeSink(std::function<void(const std::string& text)> sink) {
    auto& all = notices();
    std::lock_guard lock(all.mutex);
    all.sink = std::move(sink);
}

void warnOnce(const std::shared_ptr<spdlog::logger>& logger, const std::string& key, const std::string& text) {
    if (!logger->should_log(spdlog::level::warn)) {
        noticeOnce(key, text);
        return;
    }
    if (firstTime(notices(), key)) logger->warn("{}", text);
}

}  // namespace ostrel::platform::data::local::common::db
