/*
 * Guards one process-wide map with one mutex; lookups hand out copies, so no caller holds a
 * reference into the table once the lock is released.
 */
#include "account/util/SystemProperties.h"

#include <mutex>

namespace ostrel::account {

namespace {
// Created on first use, so it is ready even for calls made during static initialization.
std::mutex& mutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, std::string>& table() {
    static std::map<std::string, std::string> t;
    return t;
}
}  // namespace

std::map<std::string, std::string> SystemProperties::snapshot() {
    std::lock_guard lock(mutex());
    return table();
}

std::optional<std::string> SystemProperties::get(const std::string& key) {
    std::lock_guard lock(mutex());
    auto it = table().find(key);
    if (it == table().end()) return std::nullopt;
    return it->second;
}

void SystemProperties::set(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex());
    // Adds the entry or overwrites the existing one.
    table()[key] = value;
}

void SystemProperties::clear(const std::string& key) {
    std::lock_guard lock(mutex());
    table().erase(key);
}

}  // namespace ostrel::account
