/*
 * Opens publications, finds them again by id and retires them when their time is over. An id is
 * looked up in memory first and then in the catalog's stored rows, which answer for publications
 * opened before a restart. Where locks are nested, the order is `openMutex_`, `mutex_`,
 * `publicationsMutex_`. The last guards the map alone: state reads and cancels of a publication
 * run outside it, because they take the publication's own lock and may write to the database.
 */
#include "platform/data/local/dataservice/server/publish/PublishApiImpl.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/crypto/SecureRandom.h"
#include "base/text/EnumText.h"
#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/db/config/ConfigApi.h"
#include "platform/data/local/dataservice/server/publish/CompositePublishImplementation.h"
#include "platform/data/local/dataservice/server/publish/StreamPublishImplementation.h"
#include "platform/data/local/dataservice/server/publish/VersionedPublishImplementation.h"
#include "platform/data/local/dataservice/server/publish/VolatilePublishImplementation.h"

namespace ostrel::platform::data::local::dataservice::server::publish {

namespace {

using common::server::require;
using LayerType = db::model::Config::LayerType;

// False for an empty selection, so the callers test for emptiness first to give that case its own
// message.
bool anyOf(const std::map<std::string, LayerType>& selection, std::initializer_list<LayerType> types) {
    return std::any_of(selection.begin(), selection.end(), [&](const auto& entry) {
        return std::find(types.begin(), types.end(), entry.second) != types.end();
    });
}

// A publication that the service no longer holds moves nowhere: it must already stand in the state asked for.
void requireStoredState(const db::publication::PublicationRow& row, const State& wanted) {
    require(row.state == wanted.state, "Cannot move publication to state " + wanted.toString() + " from " + row.state);
}

}  // namespace

// `jobs_` is built from the member `clock_`, not the parameter, which has been moved from by then.
// This relies on `clock_` being declared before `jobs_`.
PublishApiImpl::PublishApiImpl(std::shared_ptr<db::CatalogMount> mount, std::chrono::milliseconds retention,
                               std::shared_ptr<base::runtime::Clock> clock, base::runtime::Executor* executor,
                               std::chrono::milliseconds statusWait)
    : mount_(std::move(mount)),
      retention_(retention),
      statusWait_(statusWait),
      clock_(std::move(clock)),
      jobs_(std::make_shared<PublishJobs>(retention, clock_, executor)) {}

Publication PublishApiImpl::initPublication(const std::string& catalogId, const Publication& publication,
                                            const BillingTag&) {
    const auto database = mount_->apply(catalogId);
    // The set removes duplicate ids. An absent layer list leaves it empty and ends in the "no
    // layers" refusal below.
    std::set<std::string> requested;
    if (publication.layerIds) requested.insert(publication.layerIds->begin(), publication.layerIds->end());
    const auto layers = db::config::ConfigApi(*database).getConfiguration().second;

    std::map<std::string, LayerType> selection;
    // The catalog's configuration decides the types. A requested id that it lacks does not enter
    // the selection, and the request is refused for that reason only when nothing is left.
    for (const auto& layer : layers) {
        if (requested.count(layer.id())) selection.emplace(layer.id(), layer.layerType());
    }
    require(!selection.empty(), "Cannot initialize a publication with no layers");
    require(!anyOf(selection, {LayerType::Index}), "Index layers are not supported");
    // Exactly one side must hold. Stream alone gives true != false and passes, as does versioned
    // with volatile (false != true). Stream with versioned gives true != true and is refused, and
    // so is a selection with none of the three types (false != false).
    require(anyOf(selection, {LayerType::Stream}) != anyOf(selection, {LayerType::Versioned, LayerType::Volatile}),
            "Incompatible layer types used for a publication");

    // Chosen before the publishers are built, since the members, the composite and the registry
    // entry all carry the same id.
    const auto id = base::crypto::randomUuid();
    std::map<LayerType, std::set<std::string>> groups;
    for (const auto& [layer, type] : selection) groups[type].insert(layer);
    // Every publisher checks what it can before anything is registered or stored.
    CompositePublishImplementation::Members members;
    for (const auto& [type, ids] : groups) {
        // A copy per type, narrowed to the layers of that type, so that a publisher does not take
        // layers of its siblings. The full request stays intact for the state wrapper below.
        Publication part = publication;
        part.layerIds = std::vector<std::string>(ids.begin(), ids.end());
        std::shared_ptr<PublishImplementation> publisher;
        switch (type) {
            case LayerType::Versioned:
                publisher = std::make_shared<VersionedPublishImplementation>(catalogId, std::move(part), id, mount_);
                break;
            case LayerType::Volatile:
                publisher = std::make_shared<VolatilePublishImplementation>(catalogId, id, mount_, clock_);
                break;
            case LayerType::Stream:
                publisher = std::make_shared<StreamPublishImplementation>(catalogId, id, mount_, clock_);
                break;
            // Reached by a type that the checks above let through beside a supported one. Nothing
            // is registered yet, so throwing leaves nothing to undo.
            default:
                throw std::invalid_argument("Unsupported layer type [" + std::string(base::text::enumText(type)) +
                                            "] in publication");
        }
        members.emplace_back(ids, std::move(publisher));
    }
    auto composite = std::make_shared<CompositePublishImplementation>(id, std::move(members));
    auto pub = std::make_shared<PublishImplementationWithState>(catalogId, publication, std::move(composite), mount_,
                                                                jobs_, clock_);
    // Taken after the checks, so a refused request does not wait for another opening. It is held
    // until the row is stored or the opening is undone.
    std::lock_guard opening(openMutex_);
    // Outside the `try`, because `putPub` removes its own entry when it fails. It comes before
    // `init`, so the publications that this one displaces are cancelled before it prepares its
    // data.
    putPub(catalogId, pub);
    try {
        pub->init();
        // The row is written after `init` has succeeded, so a failed `init` leaves no opened row
        // behind.
        db::publication::PublicationStateApi(*database).opened(pub->row(), wallMillis(), retention_.count());
    } catch (...) {
        // Not handed out: nothing of it stays, in the registry or in the catalog.
        try {
            // A failure of this clean-up is swallowed: it must neither skip `unregister` nor
            // replace the error that the caller gets.
            pub->cancel();
        } catch (...) {
        }
        unregister(catalogId, id);
        // The inner handler has ended here, so this rethrows the failure of the opening itself.
        throw;
    }
    return pub->status();
}

Publication PublishApiImpl::getPublication(const std::string& catalogId, const std::string& publicationId,
                                           const BillingTag&) {
    if (auto pub = findPub(catalogId, publicationId)) {
        // Waits with no registry lock held, so other requests go on meanwhile. The status is read
        // after the wait and thus shows a job that ended during it.
        pub->awaitSubmit(statusWait_);
        return pub->status();
    }
    return PublishImplementationWithState::statusOf(catalogId, storedRow(catalogId, publicationId));
}

void PublishApiImpl::submitPublication(const std::string& catalogId, const std::string& publicationId,
                                       const BillingTag&) {
    // Publications in memory go through their state machine. For one known from its row alone
    // there is no publisher left to run, so a repeated request can at most be confirmed.
    if (auto pub = findPub(catalogId, publicationId)) return pub->submit();
    requireStoredState(storedRow(catalogId, publicationId), State::submitted());
}

void PublishApiImpl::cancelPublication(const std::string& catalogId, const std::string& publicationId,
                                       const BillingTag&) {
    if (auto pub = findPub(catalogId, publicationId)) return pub->cancel();
    requireStoredState(storedRow(catalogId, publicationId), State::cancelled());
}

void PublishApiImpl::uploadPartitions(const std::string& catalogId, const std::string& layerId,
                                      const std::string& publicationId, const Partitions& partitions,
                                      const BillingTag&) {
    if (auto pub = findPub(catalogId, publicationId)) return pub->upload(layerId, partitions);
    // Read before refusing, so that an unknown id is reported as not found instead of as a wrong
    // state.
    const auto row = storedRow(catalogId, publicationId);
    require(false, "Cannot upload to publication: " + publicationId + " in state: " + row.state);
}

PublishApiImpl::Pub PublishApiImpl::findPub(const std::string& catalogId, const std::string& publicationId) {
    // Turns "not found" into null so that callers can fall back to the stored row. Other
    // exceptions pass through.
    try {
        return getPub(catalogId, publicationId);
    } catch (const common::NoSuchElementException&) {
        return nullptr;
    }
}

db::publication::PublicationRow PublishApiImpl::storedRow(const std::string& catalogId,
                                                          const std::string& publicationId) {
    std::optional<db::publication::PublicationRow> row;
    // A catalog for which the mount gives null ends in the same "not found" as a missing row.
    if (const auto database = mount_->get(catalogId)) {
        row = db::publication::PublicationStateApi(*database).settled(publicationId, wallMillis(), retention_.count());
    }
    if (!row) throw common::NoSuchElementException("Publication id " + publicationId + " does not exist");
    return std::move(*row);
}

// Wall time, because stored rows are read again after a restart. The expiry of publications in
// memory is measured with `clock_->now()` instead.
std::int64_t PublishApiImpl::wallMillis() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(clock_->wallNow().time_since_epoch()).count();
}

std::size_t PublishApiImpl::publicationEntries() {
    std::lock_guard lock(mutex_);
    evictExpired();
    std::lock_guard publicationsLock(publicationsMutex_);
    return publications_.size();
}

PublishApiImpl::Pub PublishApiImpl::getPub(const std::string& catalogId, const std::string& publicationId) {
    Pub found;
    {
        // Held for the lookup only. The copied pointer keeps the publication alive if another
        // thread erases the entry afterwards.
        std::lock_guard lock(publicationsMutex_);
        const auto entry = publications_.find(publicationId);
        if (entry != publications_.end()) found = entry->second;
    }
    // Another catalog's publication is not found through this one.
    if (found && found->catalogId() != catalogId) found = nullptr;
    // Runs before the retention test: a publication cancelled here has just finished, so with a
    // positive retention it is still returned, now as cancelled.
    if (found) found->cancelIfExpired();
    if (found && !expired(found)) return found;
    if (found && expired(found)) {
        std::lock_guard lock(publicationsMutex_);
        // Looked up again because the lock was released in between; the pointer comparison keeps a
        // newer entry from being erased. The id may stay in `activePublications_`, which needs
        // `mutex_`: `putPub` skips ids without an entry and drops them when it rebuilds the set.
        const auto entry = publications_.find(publicationId);
        if (entry != publications_.end() && entry->second == found) publications_.erase(entry);
    }
    throw common::NoSuchElementException("Publication id " + publicationId + " does not exist");
}

void PublishApiImpl::putPub(const std::string& catalogId, const Pub& publication) {
    // Held through the cancels below, so two registrations cannot both miss each other's
    // publication.
    std::lock_guard lock(mutex_);
    evictExpired();
    std::vector<Pub> active;
    {
        std::lock_guard publicationsLock(publicationsMutex_);
        // Registered before the others are cancelled; the handler below takes it out again if one
        // of the cancels fails. The active set is replaced at the very end and is unchanged until
        // then.
        publications_[publication->id()] = publication;
        for (const auto& id : activePublications_[catalogId]) {
            const auto entry = publications_.find(id);
            if (entry != publications_.end()) active.push_back(entry->second);
        }
    }
    std::vector<Pub> kept;
    std::vector<Pub> toCancel;
    for (const auto& other : active) {
        // Succeeded and failed publications leave the active set here. A cancelled one does not
        // count as completed, but cancelling it again does nothing.
        if (other->isCompleted()) continue;
        (publication->cancelExisting(*other) ? toCancel : kept).push_back(other);
    }
    try {
        // A publication whose submit job still runs cannot be cancelled and throws here, so the
        // new opening is refused. Those cancelled before it in the loop stay cancelled.
        for (const auto& other : toCancel) other->cancel();
    } catch (...) {
        std::lock_guard publicationsLock(publicationsMutex_);
        publications_.erase(publication->id());
        throw;
    }
    std::set<std::string> ids;
    for (const auto& other : kept) ids.insert(other->id());
    ids.insert(publication->id());
    activePublications_[catalogId] = std::move(ids);
}

void PublishApiImpl::unregister(const std::string& catalogId, const std::string& publicationId) {
    std::lock_guard lock(mutex_);
    const auto active = activePublications_.find(catalogId);
    // The catalog's set is dropped once it is empty, so catalogs without open publications leave
    // no entry behind.
    if (active != activePublications_.end()) {
        active->second.erase(publicationId);
        if (active->second.empty()) activePublications_.erase(active);
    }
    std::lock_guard publicationsLock(publicationsMutex_);
    publications_.erase(publicationId);
}

bool PublishApiImpl::expired(const Pub& publication) {
    const auto finished = publication->finishedAt();
    // An unfinished publication has no finish time and does not expire. The bound is inclusive:
    // finished at 5 s with a retention of 10 s, it is expired from 15 s on.
    return finished && *finished + retention_ <= clock_->now();
}

// The caller must hold `mutex_`, as `activePublications_` is changed here, and must not hold
// `publicationsMutex_`, which is locked twice below.
void PublishApiImpl::evictExpired() {
    // Works on a copy of the pointers, since `cancelIfExpired` may write to the database and
    // should not block lookups.
    std::vector<Pub> all;
    {
        std::lock_guard publicationsLock(publicationsMutex_);
        all.reserve(publications_.size());
        for (const auto& entry : publications_) all.push_back(entry.second);
    }
    std::vector<Pub> gone;
    for (const auto& pub : all) {
        pub->cancelIfExpired();
        if (expired(pub)) gone.push_back(pub);
    }
    if (gone.empty()) return;
    {
        std::lock_guard publicationsLock(publicationsMutex_);
        for (const auto& pub : gone) {
            const auto entry = publications_.find(pub->id());
            if (entry != publications_.end() && entry->second == pub) publications_.erase(entry);
        }
    }
    for (const auto& pub : gone) {
        const auto active = activePublications_.find(pub->catalogId());
        if (active == activePublications_.end()) continue;
        active->second.erase(pub->id());
        if (active->second.empty()) activePublications_.erase(active);
    }
}

}  // namespace ostrel::platform::data::local::dataservice::server::publish
