/*
 * Keeps the known secrets in two forms under one mutex: a queue in order of arrival, which decides
 * what is dropped, and an immutable list sorted by length, which redactSecrets reads. Each change
 * builds a new list, so a reader can go on using the one it holds.
 */
#include "base/log/Secrets.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "base/log/Log.h"

namespace base::log {

namespace {

struct SecretRegistry {
    std::mutex mutex;
    std::deque<std::string> inOrder;
    // What redactSecrets reads: the kept secrets, longest first; replaced whole on every change.
    std::shared_ptr<const std::vector<std::string>> byLength = std::make_shared<const std::vector<std::string>>();
};

SecretRegistry& secretRegistry() {
    static SecretRegistry* instance = new SecretRegistry();
    return *instance;
}

}  // namespace

void addSecret(std::string_view value) {
    if (value.size() < MIN_SECRET_LENGTH) return;
    auto& r = secretRegistry();
    std::lock_guard lock(r.mutex);
    // A repeated value returns early and keeps its old place in the queue, so adding it again does
    // not delay its removal.
    if (std::find(r.inOrder.begin(), r.inOrder.end(), value) != r.inOrder.end()) return;
    r.inOrder.emplace_back(value);
    if (r.inOrder.size() > MAX_SECRETS) r.inOrder.pop_front();
    std::vector<std::string> sorted(r.inOrder.begin(), r.inOrder.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    r.byLength = std::make_shared<const std::vector<std::string>>(std::move(sorted));
}

std::string redactSecrets(std::string_view text) {
    std::shared_ptr<const std::vector<std::string>> secrets;
    {
        auto& r = secretRegistry();
        std::lock_guard lock(r.mutex);
        // Only the pointer is copied under the lock; the search through the text runs without it.
        secrets = r.byLength;
    }
    std::string out(text);
    for (const auto& secret : *secrets) {
        for (std::size_t at = out.find(secret); at != std::string::npos; at = out.find(secret, at)) {
            out.replace(at, secret.size(), SECRET_MASK);
            // Continues behind the mask, so inserted asterisks are not searched again for the same
            // secret. With "abcdef" kept, "x=abcdef;" becomes "x=****;".
            at += SECRET_MASK.size();
        }
    }
    return out;
}

void clearSecrets() {
    auto& r = secretRegistry();
    std::lock_guard lock(r.mutex);
    r.inOrder.clear();
    r.byLength = std::make_shared<const std::vector<std::string>>();
}

}  // namespace base::log
