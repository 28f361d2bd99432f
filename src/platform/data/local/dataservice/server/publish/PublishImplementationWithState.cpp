/*
 * Wraps a publisher in a state machine: initialized, then cancelled, or submitted and from there
 * succeeded or failed. A submit runs as a background job that never touches this object; it leaves
 * its result in a shared outcome, and the next state read takes it over. `mutex_` guards the state
 * and is locked again by nested calls on the same thread, so it must be recursive. Where both
 * locks are needed, `mutex_` comes before the outcome's mutex. Transitions are also written to the
 * catalog's stored row.
 */
#include "platform/data/local/dataservice/server/publish/PublishImplementationWithState.h"

#include <chrono>
#include <utility>

#include "platform/data/local/common/db/WriteScopes.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/db/metadata/MetadataApi.h"

namespace ostrel::platform::data::local::dataservice::server::publish {

namespace {

std::int64_t millisOf(base::runtime::WallTime time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

using db::publication::PublicationStateApi;

// -1 stands for a catalog without a version yet.
std::int64_t latestVersionOf(const std::shared_ptr<db::CatalogDatabase>& database) {
    return db::metadata::MetadataApi(*database).latestVersion().value_or(-1);
}

// The message of a failure; empty when it carries none.
std::string messageOf(const std::exception_ptr& failure) {
    // `failure` must not be null, since rethrowing a null pointer is undefined. The callers test
    // it first.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return {};
    }
}

}  // namespace

// Two clocks are used on purpose: `created_` and `expired_` are wall times for the status and the
// stored row, while `expiresAt_` is steady, so setting the system clock does not shift the moment
// of expiry. `id_` and `allowsConcurrent_` are read through `delegate_`, which must therefore be
// initialised before them. `version_` is the catalog's version at opening and is not refreshed
// here.
PublishImplementationWithState::PublishImplementationWithState(std::string catalogId, Publication publication,
                                                               std::shared_ptr<PublishImplementation> delegate,
                                                               const std::shared_ptr<db::CatalogMount>& mount,
                                                               std::shared_ptr<PublishJobs> jobs,
                                                               std::shared_ptr<base::runtime::Clock> clock)
    : catalogId_(std::move(catalogId)),
      publication_(std::move(publication)),
      delegate_(std::move(delegate)),
      jobs_(std::move(jobs)),
      clock_(std::move(clock)),
      id_(delegate_->id()),
      allowsConcurrent_(delegate_->allowsConcurrent()),
      created_(millisOf(clock_->wallNow())),
      expired_(created_ + ExpiryMillis),
      db_(mount->apply(catalogId_)),
      version_(latestVersionOf(db_)),
      expiresAt_(clock_->now() + std::chrono::milliseconds(ExpiryMillis)) {}

State PublishImplementationWithState::state() {
    std::lock_guard lock(mutex_);
    // A finished job does not change the state by itself, so code that needs the current state
    // must call this and not read `state_` directly.
    if (state_.state == State::Submitted) checkSubmit();
    return state_;
}

void PublishImplementationWithState::checkSubmit() {
    std::lock_guard lock(mutex_);
    if (state_.state != State::Submitted || !outcome_) return;
    // The job writes the outcome's fields under this mutex, so they must be read under it too.
    std::lock_guard outcomeLock(outcome_->ended->mutex);
    if (!outcome_->done) return;
    state_ = outcome_->failure ? State{State::Failed, messageOf(outcome_->failure)} : State::succeeded();
    // The job's own end, not the time of this read: a job that ended at 10 s and is first looked
    // at at 60 s counts its retention from 10 s.
    finishedAt_ = outcome_->at;
}

// The lock is held over the check, the action and the change, so of two competing transitions one
// wins and the other is refused. If `action` throws, `state_` keeps its old value and the
// transition can be tried again.
void PublishImplementationWithState::checkAndSetState(const State& to, const std::string& from,
                                                      const std::function<void()>& action) {
    std::lock_guard lock(mutex_);
    const auto current = state();
    common::server::require(current.state == from,
                            "Cannot move publication to state " + to.toString() + " from " + current.state);
    action();
    state_ = to;
    if (to.isFinal()) finishedAt_ = clock_->now();
}

void PublishImplementationWithState::awaitSubmit(base::runtime::Nanos most) {
    std::shared_ptr<SubmitOutcome> outcome;
    {
        std::lock_guard lock(mutex_);
        // Copies the pointer and releases `mutex_` before waiting; otherwise state reads and
        // uploads would block until the job ended.
        outcome = outcome_;
    }
    if (!outcome || most <= base::runtime::Nanos::zero()) return;
    std::unique_lock lock(outcome->ended->mutex);
    // The predicate covers a job that ended before the wait began and wake-ups without cause.
    // Running out of time is no error: the caller then sees the state as submitted.
    clock_->waitFor(lock, outcome->ended, most, [&] { return outcome->done; });
}

// Cancelled is left out, although it is final and has a finish time as well.
bool PublishImplementationWithState::isCompleted() {
    const auto current = state();
    return current.state == State::Succeeded || current.state == State::Failed;
}

std::optional<base::runtime::SteadyTime> PublishImplementationWithState::finishedAt() {
    std::lock_guard lock(mutex_);
    // Called for its effect: it takes over a finished job and thereby sets `finishedAt_`.
    state();
    return finishedAt_;
}

void PublishImplementationWithState::cancelIfExpired() {
    // Held over the check and the cancel, so no submit can slip in between them.
    std::lock_guard lock(mutex_);
    if (state().state != State::Initialized || clock_->now() < expiresAt_) return;
    try {
        cancel();
    } catch (...) {
        // Stays open; tried again at the next look.
    }
}

void PublishImplementationWithState::init() {
    delegate_->init();
}

void PublishImplementationWithState::upload(const std::string& layerId, const Partitions& partitions) {
    const auto current = state();
    common::server::require(current.state == State::Initialized,
                            "Cannot upload to publication: " + id_ + " in state: " + current.state);
    delegate_->upload(layerId, partitions);
}

void PublishImplementationWithState::submit() {
    // A repeated submit is accepted while the job runs. Once the job has ended, the state is
    // succeeded or failed and the transition below refuses it.
    if (state().state == State::Submitted) return;
    checkAndSetState(State::submitted(), State::Initialized, [this] {
        auto outcome = std::make_shared<SubmitOutcome>();
        outcome_ = outcome;
        // The job keeps the publisher and the outcome alive; its end is recorded for the next state read.
        {
            // A row of a publication that commits a version is read as interrupted after a crash whether it was
            // left initialized or submitted: the commit's sync covers this write.
            std::optional<common::db::UnsyncedWrites> unsynced;
            if (delegate_->commitsVersion()) unsynced.emplace();
            PublicationStateApi(*db_).moved(id_, State::Submitted, State::submitted().details, std::nullopt);
        }
        // Queued after the row was stored as submitted; the other way round, a fast job's final
        // state could be overwritten. The job captures copies instead of `this` and does not take
        // `mutex_`, which is still held here.
        jobs_->submit(
            [delegate = delegate_, outcome, clock = clock_, db = db_, id = id_] {
                std::exception_ptr failure;
                try {
                    delegate->submit();
                } catch (...) {
                    // Kept instead of thrown at once, so that the row and the outcome are recorded
                    // first.
                    failure = std::current_exception();
                }
                try {
                    // A versioned commit marked its row in its own transaction already; a row left submitted is
                    // settled after a restart.
                    const auto end = millisOf(clock->wallNow());
                    // The failure is written without the unsynced scope: if this row were lost in
                    // a crash, a publication without a version to commit would be read as
                    // succeeded.
                    if (failure) {
                        PublicationStateApi(*db).moved(id, State::Failed, messageOf(failure), end);
                    } else {
                        // Needs no sync of its own: a row it misses after a crash (committed as succeeded, or
                        // submitted without a version to commit) is read as succeeded and given its end then.
                        const common::db::UnsyncedWrites unsynced;
                        PublicationStateApi(*db).moved(id, State::Succeeded, State::succeeded().details, end);
                    }
                } catch (...) {
                }
                {
                    // Reached even when storing the row failed, because that error is swallowed
                    // above. Without `done`, readers would see the publication as submitted for as
                    // long as it is in memory.
                    std::lock_guard lock(outcome->ended->mutex);
                    outcome->done = true;
                    outcome->failure = failure;
                    outcome->at = clock->now();
                }
                outcome->ended->cv.notify_all();
                // Thrown again so that the job itself ends as failed too; the publication's state
                // depends on the outcome alone.
                if (failure) std::rethrow_exception(failure);
                return true;
            },
            id_);
    });
}

void PublishImplementationWithState::cancel() {
    // A repeated cancel does nothing, which `putPub` relies on when it meets a publication that is
    // already cancelled.
    if (state().state == State::Cancelled) return;
    checkAndSetState(State::cancelled(), State::Initialized, [this] {
        // The data goes first: if discarding it fails, the row and the state stay initialized and
        // the cancel can be repeated.
        delegate_->cancel();
        PublicationStateApi(*db_).moved(id_, State::Cancelled, State::cancelled().details, millisOf(clock_->wallNow()));
    });
}

db::publication::PublicationRow PublishImplementationWithState::row() {
    // Read once, so that the state and its details belong to the same moment even if the job ends
    // meanwhile.
    const auto current = state();
    db::publication::PublicationRow row;
    row.id = id_;
    row.state = current.state;
    row.details = current.details;
    row.created = created_;
    row.catalogVersion = version_;
    if (publication_.layerIds) row.layers = *publication_.layerIds;
    row.commits = delegate_->commitsVersion();
    return row;
}

Publication PublishImplementationWithState::statusOf(const std::string& catalogId,
                                                     const db::publication::PublicationRow& row) {
    // Rebuilt from the row alone. The expiry is derived from the creation time just as in the
    // constructor, and the version dependencies stay unset because the row is not read for them.
    Publication answer;
    answer.id = row.id;
    answer.details = Details{row.state, row.details, row.created, row.created, row.created + ExpiryMillis};
    answer.layerIds = row.layers;
    answer.catalogId = catalogId;
    answer.catalogVersion = row.catalogVersion;
    return answer;
}

Publication PublishImplementationWithState::status() {
    const auto current = state();
    Publication answer;
    answer.id = id_;
    answer.details = Details{current.state, current.details, created_, created_, expired_};
    answer.layerIds = publication_.layerIds;
    answer.catalogId = catalogId_;
    answer.catalogVersion = version_;
    answer.versionDependencies = publication_.versionDependencies;
    return answer;
}

}  // namespace ostrel::platform::data::local::dataservice::server::publish
