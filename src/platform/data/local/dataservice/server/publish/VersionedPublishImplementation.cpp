/*
 * Stages partitions for the next version of a catalog and commits them together. Construction
 * fixes the new version number and the dependencies, init opens the publication in the database,
 * uploads add rows to it, and submit or cancel ends it; the id ties these calls together. The
 * number is computed before anything is opened, so it holds only if no other version appears in
 * between, which init verifies.
 */
#include "platform/data/local/dataservice/server/publish/VersionedPublishImplementation.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>

#include "platform/data/local/common/NoSuchElementException.h"
#include "platform/data/local/common/db/WriteScopes.h"
#include "platform/data/local/common/server/ServerErrors.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/metadata/MetadataApi.h"
#include "platform/data/local/dataservice/server/publish/PublishMappers.h"

namespace ostrel::platform::data::local::dataservice::server::publish {

namespace {

using db::metadata::MetadataApi;

}  // namespace

VersionedPublishImplementation::VersionedPublishImplementation(const std::string& catalogId, Publication publication,
                                                               std::string id,
                                                               const std::shared_ptr<db::CatalogMount>& mount)
    : catalogId_(catalogId), publication_(std::move(publication)), id_(std::move(id)), db_(mount->apply(catalogId)) {
    latest_ = MetadataApi(*db_).latestVersion();
    // A catalog without versions counts as -1 here, so a request may name -1 for it. With latest
    // version 7, a request naming 6 is refused, and one naming no version skips the check.
    const auto latest = latest_.value_or(-1);
    if (publication_.catalogVersion && *publication_.catalogVersion != latest) {
        throw common::server::ConflictException("Catalog version " + std::to_string(*publication_.catalogVersion) +
                                                " is not the latest version " + std::to_string(latest) +
                                                " of catalog " + catalogId_);
    }
    // The first version of a catalog is 0; after version 7 comes 8.
    newVersion_ = latest_ ? *latest_ + 1 : 0;
    if (publication_.versionDependencies) {
        const auto mapper = PublishMappers::dependencyMapper(newVersion_);
        // Deduplication runs first and refuses a missing zri or version across the whole list; the
        // mapper then parses each name and requires the direct flag.
        for (const auto& dependency : deduplicateDependencies(*publication_.versionDependencies)) {
            dependencies_.push_back(mapper(dependency));
        }
    }
}

// Groups by the exact zri text, then allows one version per group. (a,1), (b,2), (a,1) becomes
// (a,1), (b,2), while (a,1), (a,2) is refused.
std::vector<VersionDependency> VersionedPublishImplementation::deduplicateDependencies(
    const std::vector<VersionDependency>& dependencies) {
    // Groups in order of first appearance.
    std::vector<std::pair<std::string, std::vector<VersionDependency>>> groups;
    for (const auto& dependency : dependencies) {
        if (!dependency.zri) throw common::NoSuchElementException("Version dependency without zri");
        auto group =
            std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == *dependency.zri; });
        // Inserting may reallocate the vector and invalidate its iterators, so the iterator that
        // insert returns replaces the old one before the group is used.
        if (group == groups.end()) group = groups.insert(groups.end(), {*dependency.zri, {}});
        group->second.push_back(dependency);
    }
    std::vector<VersionDependency> kept;
    for (const auto& [zri, records] : groups) {
        std::vector<std::int64_t> versions;
        for (const auto& record : records) {
            if (!record.version) throw common::NoSuchElementException("Version dependency without version");
            // Collects distinct versions in the order given, so a repeated one is no conflict and
            // the error lists each once, such as "3, 5".
            if (std::find(versions.begin(), versions.end(), *record.version) == versions.end()) {
                versions.push_back(*record.version);
            }
        }
        if (versions.size() > 1) {
            std::string listed;
            for (const auto version : versions) listed += (listed.empty() ? "" : ", ") + std::to_string(version);
            common::server::require(
                false, "Dependency " + zri + " has been specified several times with different versions: " + listed);
        }
        for (const auto& record : records) {
            // Whole records are compared: two entries with the same zri and version but a
            // different direct flag both stay.
            if (std::find(kept.begin(), kept.end(), record) == kept.end()) kept.push_back(record);
        }
    }
    return kept;
}

void VersionedPublishImplementation::init() {
    MetadataApi metadata(*db_);
    std::vector<std::string> layers;
    if (publication_.layerIds) layers = *publication_.layerIds;
    {
        // The publication's row, written next, syncs it; an open version that a crash kept without its row is
        // discarded by the next one opened.
        common::db::UnsyncedWrites unsynced;
        // An absent layer list goes in as an empty one. The unsynced scope covers this call alone
        // and has ended before the version check and a possible cancel.
        metadata.initPublication(layers, dependencies_, id_);
    }
    // Versions only grow: an unchanged latest version means the database opened the publication as newVersion_.
    if (metadata.latestVersion() != latest_) {
        // The publication is already open at this point, so it is discarded before the throw; left
        // open, it would keep dependencies mapped for an outdated number. For example, built at
        // latest 7 for version 8, it finds latest 8 here.
        cancel();
        throw common::server::ConflictException("Catalog " + catalogId_ +
                                                " got a new version while the publication was opened");
    }
}

void VersionedPublishImplementation::upload(const std::string& layerId, const Partitions& partitions) {
    const auto mapper = PublishMappers::partitionMapper(newVersion_, layerId);
    std::vector<db::model::Metadata::Partition> rows;
    rows.reserve(partitions.partitions.size());
    for (const auto& partition : partitions.partitions) rows.push_back(mapper(partition));
    // A partition must name a stored blob: refused here, before it is staged, and again by the commit.
    std::vector<std::string> handles;
    // A row without a handle names no blob and is left out of the lookup.
    for (const auto& row : rows) {
        if (row.handle()) handles.push_back(*row.handle());
    }
    if (const auto missing = db::blob::BlobApi(*db_).firstMissing(layerId, handles)) {
        // The missing handle is one of those collected from these rows, so the search finds a row;
        // if several share it, the message names the first.
        const auto named = std::find_if(rows.begin(), rows.end(),
                                        [&](const auto& row) { return row.handle() && *row.handle() == *missing; });
        throw std::invalid_argument(MetadataApi::missingBlobMessage(layerId, named->partition(), *missing));
    }
    // Staged rows count only through the synced commit of the submit, which comes after them in the log; a crash
    // leaves the publication interrupted whatever it kept of them.
    common::db::UnsyncedWrites unsynced;
    // Reached only once every entry has been mapped and its blob found, so a refused upload stages
    // none of its rows.
    MetadataApi(*db_).updatePublication(id_, rows);
}

// Nothing is caught here, so a failed commit reaches whoever runs the submit.
void VersionedPublishImplementation::submit() {
    MetadataApi(*db_).submitPublication(id_, true);
}

// Can be repeated, or called after the publication has ended, without an error; failures other
// than the missing publication still reach the caller.
void VersionedPublishImplementation::cancel() {
    try {
        MetadataApi(*db_).cancelPublication(id_);
    } catch (const common::NoSuchElementException&) {
        // No longer the open publication: nothing to discard.
    }
}

}  // namespace ostrel::platform::data::local::dataservice::server::publish
