#include "platform/data/local/dataservice/db/blob/SetAsideKeys.h"

#include <algorithm>

namespace ostrel::platform::data::local::dataservice::db::blob {

std::chrono::seconds pauseAfterFailures(int failures, std::chrono::seconds first, std::chrono::seconds longest) {
    return std::min<std::chrono::seconds>(first * (std::int64_t{1} << std::clamp(failures, 0, 20)), longest);
}

SetAsideKeys::Rep SetAsideKeys::after(int failures, Rep now) const {
    return now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                     pauseAfterFailures(failures, firstPause_, longestPause_))
                     .count();
}

template <class Key>
bool SetAsideKeys::addTo(std::map<Key, Entry>& keys, const Key& key, Rep now) {
    auto& entry = keys[key];
    const bool first = entry.failures == 0;
    entry.retryAt = after(entry.failures, now);
    ++entry.failures;
    return first;
}

template <class Key>
std::optional<bool> SetAsideKeys::tryIn(std::map<Key, Entry>& keys, const Key& key, Rep now) {
    const auto found = keys.find(key);
    if (found == keys.end()) return std::nullopt;
    if (found->second.retryAt > now) return false;
    found->second.retryAt = after(found->second.failures - 1, now);
    return true;
}

bool SetAsideKeys::add(const std::string& run, Rep now) {
    return addTo(runs_, run, now);
}

bool SetAsideKeys::add(const std::pair<std::string, std::string>& blob, Rep now) {
    return addTo(blobs_, blob, now);
}

std::optional<bool> SetAsideKeys::tryAt(const std::string& run, Rep now) {
    return tryIn(runs_, run, now);
}

std::optional<bool> SetAsideKeys::tryAt(const std::pair<std::string, std::string>& blob, Rep now) {
    return tryIn(blobs_, blob, now);
}

RetiredKeys SetAsideKeys::due(Rep now) const {
    RetiredKeys keys;
    for (const auto& [run, entry] : runs_) {
        if (entry.retryAt <= now) keys.runs.push_back(run);
    }
    for (const auto& [blob, entry] : blobs_) {
        if (entry.retryAt <= now) keys.parts.push_back(blob);
    }
    return keys;
}

std::optional<SetAsideKeys::Rep> SetAsideKeys::next() const {
    std::optional<Rep> first;
    const auto consider = [&](const auto& keys) {
        for (const auto& [key, entry] : keys) {
            if (!first || entry.retryAt < *first) first = entry.retryAt;
        }
    };
    consider(runs_);
    consider(blobs_);
    return first;
}

}  // namespace ostrel::platform::data::local::dataservice::db::blob
