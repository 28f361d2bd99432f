#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::platform::data::local::dataservice::db::blob {

// Keys of retired rows: runs of pieces, and blobs by id (layer, id) whose parts they are.
struct RetiredKeys {
    std::vector<std::string> runs;
    std::vector<std::pair<std::string, std::string>> parts;
    bool empty() const { return runs.empty() && parts.empty(); }
    std::size_t size() const { return runs.size() + parts.size(); }
};

// The pause after `failures` failures in a row: `first` doubled with each, up to `longest`.
std::chrono::seconds pauseAfterFailures(int failures, std::chrono::seconds first, std::chrono::seconds longest);

// The runs and blobs whose rows failed to go on their own (a damaged page, say), each with a pause of its own before
// it is tried again, doubled with each failure of it in a row. Times are counts of the catalog's steady clock. Not
// locked: its owner locks it.
class SetAsideKeys {
public:
    using Rep = std::chrono::steady_clock::rep;

    SetAsideKeys(std::chrono::seconds firstPause, std::chrono::seconds longestPause)
        : firstPause_(firstPause), longestPause_(longestPause) {}

    // Sets the key aside after a failure at `now`; whether it was not set aside before.
    bool add(const std::string& run, Rep now);
    bool add(const std::pair<std::string, std::string>& blob, Rep now);
    // None when the key is not set aside; else whether it may be tried at `now`. A key that may is not due again
    // before its pause has passed once more, whatever its try comes to, so that nothing tries it again and again.
    std::optional<bool> tryAt(const std::string& run, Rep now);
    std::optional<bool> tryAt(const std::pair<std::string, std::string>& blob, Rep now);
    bool contains(const std::string& run) const { return runs_.count(run) != 0; }
    bool contains(const std::pair<std::string, std::string>& blob) const { return blobs_.count(blob) != 0; }
    // Its rows went, or its note did: it is not set aside any more.
    void forget(const std::string& run) { runs_.erase(run); }
    void forget(const std::pair<std::string, std::string>& blob) { blobs_.erase(blob); }
    // The keys that may be tried at `now`.
    RetiredKeys due(Rep now) const;
    // When the first key may be tried; none when no key is set aside.
    std::optional<Rep> next() const;
    bool empty() const { return runs_.empty() && blobs_.empty(); }

private:
    struct Entry {
        Rep retryAt = 0;
        int failures = 0;
    };
    template <class Key>
    bool addTo(std::map<Key, Entry>& keys, const Key& key, Rep now);
    template <class Key>
    std::optional<bool> tryIn(std::map<Key, Entry>& keys, const Key& key, Rep now);
    Rep after(int failures, Rep now) const;

    std::chrono::seconds firstPause_;
    std::chrono::seconds longestPause_;
    std::map<std::string, Entry> runs_;
    std::map<std::pair<std::string, std::string>, Entry> blobs_;
};

}  // namespace ostrel::platform::data::local::dataservice::db::blob
