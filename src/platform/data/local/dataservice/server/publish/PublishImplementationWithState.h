#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/runtime/Clock.h"
#include "platform/data/local/common/server/utils/Jobs.h"
#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/db/publication/PublicationStateApi.h"
#include "platform/data/local/dataservice/server/publish/PublishImplementation.h"

namespace ostrel::platform::data::local::dataservice::server::publish {

// The registry in which the submit jobs of publications run, one job per publication id.
using PublishJobs = common::server::utils::Jobs<bool>;

// The state of a publication: its name and the text that goes with it.
struct State {
    std::string state;
    std::string details;

    static constexpr const char* Initialized = "initialized";
    static constexpr const char* Submitted = "submitted";
    static constexpr const char* Succeeded = "succeeded";
    static constexpr const char* Failed = "failed";
    static constexpr const char* Cancelled = "cancelled";

    static State initialized() { return {Initialized, "Publication initialized"}; }
    static State submitted() { return {Submitted, "Publication submitted"}; }
    static State succeeded() { return {Succeeded, "Publication succeeded"}; }
    static State cancelled() { return {Cancelled, "Publication cancelled"}; }

    // "State(<state>,<details>)".
    std::string toString() const { return "State(" + state + "," + details + ")"; }
    bool isFinal() const { return state == Succeeded || state == Failed || state == Cancelled; }
    bool operator==(const State&) const = default;
};

// One publication wrapped in its state machine: initialized, then submitted (the commit runs as a job) and
// succeeded or failed, or cancelled. Each move is also stored in the catalog's publication rows: a submit is
// accepted only once its row says submitted. The job's end is seen at the first state read after it. Refused
// transitions and uploads are std::invalid_argument ("requirement failed: ..."). Every state read takes the
// publication's own re-entrant lock; the job runs without it.
class PublishImplementationWithState final : public PublishImplementation {
public:
    // Time to live reported as `expires`: one day after `created`, in milliseconds.
    static constexpr std::int64_t ExpiryMillis = 86'400'000;

    // Reads the catalog's latest version (not found when `mount` has no catalog `catalogId`).
    PublishImplementationWithState(std::string catalogId, Publication publication,
                                   std::shared_ptr<PublishImplementation> delegate,
                                   const std::shared_ptr<db::CatalogMount>& mount, std::shared_ptr<PublishJobs> jobs,
                                   std::shared_ptr<base::runtime::Clock> clock = base::runtime::Clock::system());

    const std::string& id() const override { return id_; }
    bool allowsConcurrent() const override { return allowsConcurrent_; }
    void cancel() override;
    void init() override;
    void submit() override;
    void upload(const std::string& layerId, const Partitions& partitions) override;

    // The current state, after looking at the submit job.
    State state();
    // Under the lock: requires state `from`, runs `action`, then moves to `to`.
    void checkAndSetState(const State& to, const std::string& from, const std::function<void()>& action);
    // Moves a submitted publication whose job has ended to succeeded or failed.
    void checkSubmit();
    // Waits until a running submit job has ended, at most `most` of the clock's time; returns at once when no job
    // runs. The publication's lock is not held meanwhile.
    void awaitSubmit(base::runtime::Nanos most);
    // Succeeded or failed (a cancelled publication is not completed).
    bool isCompleted();
    // The record the API answers.
    Publication status();
    // The row that keeps its outcome in the catalog file (stored once it is opened).
    db::publication::PublicationRow row();
    // The answer for a publication known only from its stored row (the service restarted since it was opened).
    static Publication statusOf(const std::string& catalogId, const db::publication::PublicationRow& row);

    const std::string& catalogId() const { return catalogId_; }
    // When the publication reached its final state (succeeded, failed or cancelled); nothing before.
    std::optional<base::runtime::SteadyTime> finishedAt();
    // Cancels the publication when it is still initialized at its expiry, one day after it was created; a refused
    // cancel leaves it open.
    void cancelIfExpired();

private:
    // What the submit job leaves: whether it has ended, its failure and when it ended. Its end is signalled on
    // `ended`, whose mutex guards the fields.
    struct SubmitOutcome {
        std::shared_ptr<base::runtime::Waitable> ended = std::make_shared<base::runtime::Waitable>();
        bool done = false;
        std::exception_ptr failure;
        base::runtime::SteadyTime at;
    };

    const std::string catalogId_;
    const Publication publication_;
    const std::shared_ptr<PublishImplementation> delegate_;
    const std::shared_ptr<PublishJobs> jobs_;
    const std::shared_ptr<base::runtime::Clock> clock_;
    const std::string id_;
    const bool allowsConcurrent_;
    const std::int64_t created_;
    const std::int64_t expired_;
    const std::shared_ptr<db::CatalogDatabase> db_;
    const std::int64_t version_;
    const base::runtime::SteadyTime expiresAt_;

    std::recursive_mutex mutex_;
    State state_ = State::initialized();
    std::optional<base::runtime::SteadyTime> finishedAt_;
    std::shared_ptr<SubmitOutcome> outcome_;
};

}  // namespace ostrel::platform::data::local::dataservice::server::publish
