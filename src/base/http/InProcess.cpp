/*
 * Keeps one process-wide, mutex-guarded list that pairs URL origins with services, and answers a
 * lookup with the first entry whose origin begins the URL. Registering and removing update an
 * atomic flag along with the list, so a lookup while nothing is registered returns without
 * locking.
 */
#include "base/http/InProcess.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace base::http {

namespace {

struct Served {
    std::string origin;
    std::shared_ptr<const InProcessService> service;
};

struct Registry {
    std::mutex mutex;
    std::vector<Served> served;  // guarded by `mutex`
    std::atomic<bool> any{false};
};

Registry& registry() {
    static auto* kept = new Registry();  // requests may still look here while the program ends
    return *kept;
}

bool isOf(std::string_view url, std::string_view origin) {
    if (url.substr(0, origin.size()) != origin) return false;
    return url.size() == origin.size() || url[origin.size()] == '/' || url[origin.size()] == '?';
}

}  // namespace

void serveInProcess(const std::string& origin, InProcessService service) {
    auto& r = registry();
    auto shared = std::make_shared<const InProcessService>(std::move(service));
    std::lock_guard lock(r.mutex);
    for (auto& entry : r.served) {
        if (entry.origin == origin) {
            entry.service = std::move(shared);
            return;
        }
    }
    r.served.push_back({origin, std::move(shared)});
    r.any = true;
}

void stopServingInProcess(const std::string& origin) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    std::erase_if(r.served, [&](const Served& entry) { return entry.origin == origin; });
    r.any = !r.served.empty();
}

std::shared_ptr<const InProcessService> inProcessServiceOf(std::string_view url) {
    auto& r = registry();
    if (!r.any.load(std::memory_order_acquire)) return nullptr;
    std::lock_guard lock(r.mutex);
    for (const auto& entry : r.served) {
        // The caller shares ownership, so the service it got outlives a replacement or removal
        // made after the lock is released.
        if (isOf(url, entry.origin)) return entry.service;
    }
    return nullptr;
}

}  // namespace base::http
