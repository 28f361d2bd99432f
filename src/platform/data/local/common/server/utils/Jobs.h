#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

#include "base/crypto/SecureRandom.h"
#include "base/runtime/Clock.h"
#include "base/runtime/Executor.h"
#include "platform/data/local/common/NoSuchElementException.h"

namespace ostrel::platform::data::local::common::server::utils {

// The background pool of the process on which jobs run (the runtime's pool for blocking work).
base::runtime::Executor& backgroundExecutor();

// Runs jobs in the background and keeps their outcome under their id. The outcome of a finished job stays
// readable for the retention time after it finished, then its entry goes; an id without entry is not found.
template <class T>
class Jobs {
public:
    // What `get` gives for a finished job: its value, or the failure it raised.
    using Outcome = std::variant<T, std::exception_ptr>;

    explicit Jobs(std::chrono::milliseconds retention = std::chrono::hours(1),
                  std::shared_ptr<base::runtime::Clock> clock = base::runtime::Clock::system(),
                  base::runtime::Executor* executor = nullptr)
        : core_(std::make_shared<Core>(retention, std::move(clock))),
          executor_(executor ? executor : &backgroundExecutor()) {}

    static std::string getJobId() { return base::crypto::randomUuid(); }

    // Starts the job at once in the background and returns the id; an entry under the same id is replaced.
    std::string submit(std::function<T()> job, const std::string& id) {
        core_->evictExpired();
        const auto generation = core_->start(id);
        // The task keeps the registry's state alive, so a job may outlive the registry.
        executor_->execute([core = core_, job = std::move(job), id, generation] {
            std::optional<Outcome> outcome;
            try {
                outcome.emplace(std::in_place_index<0>, job());
            } catch (...) {
                outcome.emplace(std::in_place_index<1>, std::current_exception());
            }
            core->finish(id, generation, std::move(*outcome));
        });
        return id;
    }

    // Absent while the job runs, else its outcome; NoSuchElementException with an empty message (a not-found
    // failure without message) for an id without entry.
    std::optional<Outcome> get(const std::string& id) {
        core_->evictExpired();
        return core_->get(id);
    }

    // Removes the entries whose retention time has passed (also done by every submit and get).
    void evictExpired() { core_->evictExpired(); }

private:
    struct Entry {
        std::uint64_t generation;
        std::optional<Outcome> outcome;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Entry> entries;
    };
    struct Finished {
        base::runtime::SteadyTime at;
        std::string id;
        std::uint64_t generation;
    };

    class Core {
    public:
        Core(std::chrono::milliseconds retention, std::shared_ptr<base::runtime::Clock> clock)
            : retention_(retention), clock_(std::move(clock)) {}

        std::uint64_t start(const std::string& id) {
            const auto generation = nextGeneration_.fetch_add(1);
            auto& shard = shardOf(id);
            std::lock_guard lock(shard.mutex);
            shard.entries.insert_or_assign(id, Entry{generation, std::nullopt});
            return generation;
        }

        std::optional<Outcome> get(const std::string& id) {
            auto& shard = shardOf(id);
            std::lock_guard lock(shard.mutex);
            const auto found = shard.entries.find(id);
            if (found == shard.entries.end()) throw common::NoSuchElementException("");
            return found->second.outcome;
        }

        void finish(const std::string& id, std::uint64_t generation, Outcome outcome) {
            {
                auto& shard = shardOf(id);
                std::lock_guard lock(shard.mutex);
                const auto found = shard.entries.find(id);
                if (found == shard.entries.end() || found->second.generation != generation) return;  // replaced
                found->second.outcome = std::move(outcome);
            }
            std::lock_guard lock(finishedMutex_);
            finished_.push_back(Finished{clock_->now(), id, generation});
        }

        void evictExpired() {
            std::deque<Finished> due;
            {
                std::lock_guard lock(finishedMutex_);
                const auto now = clock_->now();
                while (!finished_.empty() && finished_.front().at + retention_ <= now) {
                    due.push_back(std::move(finished_.front()));
                    finished_.pop_front();
                }
            }
            for (const auto& item : due) {
                auto& shard = shardOf(item.id);
                std::lock_guard lock(shard.mutex);
                const auto found = shard.entries.find(item.id);
                if (found != shard.entries.end() && found->second.generation == item.generation) {
                    shard.entries.erase(found);
                }
            }
        }

    private:
        Shard& shardOf(const std::string& id) { return shards_[std::hash<std::string>()(id) % shards_.size()]; }

        const std::chrono::milliseconds retention_;
        const std::shared_ptr<base::runtime::Clock> clock_;
        std::array<Shard, 16> shards_;
        std::atomic<std::uint64_t> nextGeneration_{1};
        std::mutex finishedMutex_;
        std::deque<Finished> finished_;  // in order of finishing, so in order of expiry
    };

    std::shared_ptr<Core> core_;
    base::runtime::Executor* const executor_;
};

}  // namespace ostrel::platform::data::local::common::server::utils
