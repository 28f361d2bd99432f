/*
 * Sets up and advances a local copy of a catalog's versioned layers, one catalog version per
 * publication. The init step records the starting version in the copy state; the pull step checks
 * that state against the highest version in the database, then works upwards from the next missing
 * version. Each version is opened, filled through the adapter, submitted, and only then written to
 * the state, and that order lets an interrupted run be resumed. The first version pulled is a full
 * listing and later ones are changes since the version before; filters decide whether partitions
 * are listed or queried by id.
 */
#include "platform/data/local/dataservice/tools/copy/impl/VersionedCopy.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <utility>

#include "base/runtime/Future.h"
#include "platform/data/client/facade/DataClientExt.h"
#include "platform/data/client/facade/QueryApi.h"
#include "platform/data/client/service/metadata/MetadataService.h"
#include "platform/data/local/dataservice/db/CatalogDatabase.h"
#include "platform/data/local/dataservice/db/blob/BlobApi.h"
#include "platform/data/local/dataservice/db/metadata/MetadataApi.h"
#include "platform/data/local/dataservice/tools/copy/impl/AsyncStages.h"
#include "platform/data/local/dataservice/tools/copy/impl/CopyState.h"
#include "platform/data/local/dataservice/tools/copy/impl/MergeSources.h"

namespace ostrel::platform::data::local::dataservice::tools::copy::impl {

namespace model = client::model;
using client::facade::QueryApi;
using Metadata = db::model::Metadata;

namespace {

// A number asked for, not relied on: getPartitions loops over however many parts the service
// returns.
constexpr std::int32_t RequestedParts = 16;
constexpr std::size_t IdsPerQuery = 100;
constexpr std::size_t QueriesInFlight = 16;

// The message is built by the caller before the check, so its expressions must also be valid when
// the condition holds.
void require(bool condition, const std::string& message) {
    if (!condition) throw std::invalid_argument("requirement failed: " + message);
}

std::string optionText(const std::optional<std::int64_t>& value) {
    return value ? "Some(" + std::to_string(*value) + ")" : "None";
}

}  // namespace

// Decides which state the next pull may start from, or returns nothing when the database and the
// state can't be brought together. With minimumVersion 5 and lastVersion 7, a highest version of 7
// keeps the state, 8 moves lastVersion to 8, and 9 or an empty database gives nothing.
std::optional<CopyVersionedConfig> reconcileVersionedState(const CopyVersionedConfig& stored,
                                                           std::optional<std::int64_t> highest) {
    // Two empty values are equal as well, which covers a database that was initialized but has had
    // no version pulled yet.
    if (highest == stored.lastVersion) return stored;
    // Before the first pull the version to come is minimumVersion itself, not one after it.
    const std::int64_t expectedNext = stored.lastVersion ? *stored.lastVersion + 1 : stored.minimumVersion;
    // Submitted, but the state write after it was lost: the version is whole (a submit is one transaction).
    if (highest && *highest == expectedNext) return CopyVersionedConfig{stored.minimumVersion, highest};
    return std::nullopt;
}

// Has to run before lastVersion is used to choose the next version, since it may move it forward
// by one. A mismatch throws before anything is written.
CopyVersionedConfig checkVersionedState(db::CatalogDatabase& database, const CopyVersionedConfig& stored) {
    const auto highest = db::metadata::MetadataApi(database).latestVersion();
    const auto state = reconcileVersionedState(stored, highest);
    require(state.has_value(), "Unexpected version in catalog database. Expected " + optionText(stored.lastVersion) +
                                   " but " + optionText(highest) +
                                   " found.\nThis may happen if a versioned publication is performed without using "
                                   "the copy command.");
    // Written only when reconciling moved the state, so the repair survives even if the pull then
    // stops early.
    if (*state != stored) writeSection(database, *state);
    return *state;
}

// --- VersionedInit ---

void VersionedInit::execute() {
    auto database = command_.catalogDatabase();
    // A state that is already there is left alone, so repeating the step changes nothing. A
    // differing requested minimum is not noticed here; canUseExistingDatabase compares the two.
    if (readSection<CopyVersionedConfig>(*database)) return;
    auto queryApi = command_.queryApi();
    const auto requested = command_.minimumVersion();
    if (requested) {
        // A source without versions counts as -1 for both bounds, so a request for version 0
        // passes the first check and fails the second.
        const auto minimum = awaitSourceAnswer(queryApi->getMinimumVersion()).value_or(-1);
        const auto latest = awaitSourceAnswer(queryApi->getLatestVersion(std::nullopt)).value_or(-1);
        const auto zri = command_.zri().toString();
        require(*requested >= minimum, "Invalid minimumVersion [" + std::to_string(*requested) + "]." +
                                           " Must be greater than or equal to the source catalog's minimum version," +
                                           " but [" + zri + "] has minimum version [" + std::to_string(minimum) + "].");
        require(*requested <= latest, "Invalid minimumVersion [" + std::to_string(*requested) + "]." +
                                          " Must be less than or equal to the source catalog's latest version," +
                                          " but [" + zri + "] has latest version [" + std::to_string(latest) + "].");
    }
    // With no version requested the copy starts at the source's current latest version and leaves
    // out the earlier ones; a source that has none yet starts at 0.
    const std::int64_t minimumVersion =
        requested ? *requested : awaitSourceAnswer(queryApi->getLatestVersion(std::nullopt)).value_or(0);
    // The empty lastVersion marks that nothing has been pulled, which later makes the first
    // version a full listing.
    writeSection(*database, CopyVersionedConfig{minimumVersion, std::nullopt});
}

CanUse VersionedInit::canUseExistingDatabase(db::CatalogDatabase& database) {
    const auto stored = readSection<CopyVersionedConfig>(database);
    if (!stored) {
        // Without a copy state only a database holding no version is accepted; versions already
        // there would have no recorded minimum to be reconciled with.
        if (!db::metadata::MetadataApi(database).latestVersion()) return CanUse::Yes();
        return CanUse::No("database is not initialized for copy");
    }
    const auto requested = command_.minimumVersion();
    // A command that names no minimum accepts whichever one the database was started with.
    if (!requested || *requested == stored->minimumVersion) return CanUse::Yes();
    return CanUse::No("different minimumVersion");
}

// --- VersionedPull ---

void VersionedPull::execute() {
    auto database = command_.catalogDatabase();
    const auto stored = readSection<CopyVersionedConfig>(*database);
    if (!stored) throw std::invalid_argument("Database file " + command_.path() + " has not been initialized.");
    auto state = checkVersionedState(*database, *stored);

    auto queryApi = command_.queryApi();
    const std::int64_t latest = awaitSourceAnswer(queryApi->getLatestVersion(state.lastVersion)).value_or(-1);
    // With lastVersion 7 the pull starts at 8; a fresh copy with minimumVersion 5 starts at 5.
    const std::int64_t from = state.lastVersion ? *state.lastVersion + 1 : state.minimumVersion;
    const auto& toVersion = command_.toVersion();
    if (toVersion) {
        // The lower bound is minimumVersion, not the next version to pull. With minimumVersion 5,
        // lastVersion 9 and toVersion 7 the check passes, and the pull ends below as up to date
        // because 10 is greater than 7.
        require(*toVersion >= state.minimumVersion, "toVersion [" + std::to_string(*toVersion) +
                                                        "] cannot be less than fromVersion [" +
                                                        std::to_string(state.minimumVersion) + "]");
        require(*toVersion <= latest, "toVersion [" + std::to_string(*toVersion) +
                                          "] cannot be greater than the latest version [" + std::to_string(latest) +
                                          "] of catalog [" + command_.zri().toString() + "]");
    }
    const std::int64_t target = toVersion ? *toVersion : latest;

    const auto& configuration = command_.catalogConfiguration();
    const auto layers = layersOfType(configuration, &model::LayerType::isVersioned);
    const auto ids = layerIds(layers);
    // Comes after the checks on the state and toVersion, so those still fail for a catalog without
    // versioned layers.
    if (ids.empty()) return;
    auto& console = command_.console();
    if (from > target) {
        console.info(utils::AnsiColorString("Versioned layers are up to date (version " + std::to_string(target) + ")")
                         .green()
                         .bold());
        return;
    }

    db::metadata::MetadataApi metadata(*database);
    CommandPublicationContext publication(command_);
    // Empty until one version is stored; sourcePartitions takes that as the sign to list layers in
    // full instead of asking for changes.
    std::optional<std::int64_t> previous = state.lastVersion;
    // Versions are completed one at a time, so a failure in a later one keeps those already
    // submitted and the next run continues from there.
    for (std::int64_t version = from; version <= target; ++version) {
        const auto versionInfo = awaitSourceAnswer(queryApi->getVersion(version));
        std::vector<Metadata::Dependency> dependencies;
        for (const auto& dependency : versionInfo.dependencies) {
            dependencies.push_back(
                Metadata::Dependency{version, dependency.zri, dependency.version, dependency.direct});
        }
        LayerVersionMap layerVersions;
        for (const auto& layerVersion : awaitSourceAnswer(queryApi->getLayerVersions(version)).layerVersions) {
            layerVersions[layerVersion.layer] = layerVersion.version;
        }
        console.info(utils::AnsiColorString(command_.id() + ": syncing version " + std::to_string(version)).bold());
        const auto token = metadata.initPublication(ids, dependencies, std::nullopt, version);
        try {
            const auto skipped = command_.getExcludedLayers(layers);
            VersionedPublicationAdapter adapter(*database, token, state.minimumVersion);
            const auto& filters = command_.expandedFilters();
            // The callback refers to this iteration's locals, so it must not be kept beyond the
            // iteration.
            publishChanges(publication, ids, skipped, adapter, [&](const std::string& layerId) {
                return sourcePartitions(*queryApi, previous, version, versionInfo, layerVersions, filters, layerId);
            });
            // Stays inside the try block so that a failed submit is cancelled too.
            metadata.submitPublication(token);
        } catch (...) {
            // A failure to cancel is swallowed so that the error that stopped the publication is
            // the one rethrown.
            try {
                metadata.cancelPublication(token);
            } catch (...) {
            }
            throw;
        }
        // The state must follow the submit. If it is lost in between, the database is one version
        // ahead and reconcileVersionedState accepts that; a state ahead of the database would be
        // refused on the next run.
        state.lastVersion = version;
        writeSection(*database, state);
        console.info(utils::AnsiColorString("Completed sync up to version " + std::to_string(version)).green().bold());
        previous = version;
    }
}

// Chooses the cheapest way to get one layer's partitions: none at all, a query by id, or a listing
// that is filtered if need be.
Changes VersionedPull::sourcePartitions(QueryApi& queryApi, std::optional<std::int64_t> previous, std::int64_t version,
                                        const model::VersionInfo& versionInfo, const LayerVersionMap& layerVersions,
                                        const Filters& filters, const std::string& layerId) {
    std::shared_ptr<const PartitionFilter> filter;
    if (auto found = filters.find(layerId); found != filters.end()) filter = found->second.sharedAs<PartitionFilter>();

    // Skipping is right only for an increment: at version 12 a layer last changed in 9 has nothing
    // new. On the first pull the same layer still has to be listed, because none of its partitions
    // are stored yet.
    if (previous) {
        auto layerVersion = layerVersions.find(layerId);
        if (layerVersion == layerVersions.end() || layerVersion->second < version) return NoChanges{};
    }
    std::optional<std::int64_t> estimate;
    if (previous) {
        if (auto count = versionInfo.partitionCounts.find(layerId); count != versionInfo.partitionCounts.end())
            estimate = count->second;
    }
    if (!filter) return SomeChanges{getPartitions(queryApi, previous, version, layerId), estimate};
    if (auto enumerable = std::dynamic_pointer_cast<const EnumerablePartitionFilter>(filter)) {
        // With an estimate of 1000 changes, a filter of 200 ids is queried by id, while one of
        // 5000 ids falls through to the filtered listing, as does a tie. Without an estimate the
        // ids are always used. A negative estimate is raised to 0 before the unsigned conversion,
        // where it would become a huge limit.
        const auto ids = enumerable->partitions();
        // Against an estimate the ids are counted no further than it, so a large box is never listed whole for it.
        const auto count = static_cast<std::int64_t>(
            estimate ? ids.sizeAtMost(static_cast<std::size_t>(std::max<std::int64_t>(*estimate, 0)) + 1) : ids.size());
        if (!estimate || *estimate > count) {
            return SomeChanges{getPartitionsById(queryApi, previous, version, layerId, ids), count};
        }
    }
    // The estimate is passed on as it was before filtering, so it can exceed the number of
    // partitions that come through.
    return SomeChanges{keepIncluded(getPartitions(queryApi, previous, version, layerId), filter), estimate};
}

ElementSourcePtr<ReferencePartition> VersionedPull::getPartitions(QueryApi& queryApi,
                                                                  std::optional<std::int64_t> previous,
                                                                  std::int64_t version, const std::string& layerId) {
    auto& services = command_.dataClient().services();
    const auto handlerSettings = services.handlerSettings(command_.theSettings());
    const auto zri = command_.zri();
    auto& metadataService = *services.metadataService;
    // Has to be answered first, because each listing request below takes one of these parts.
    const auto parts =
        awaitSourceAnswer(previous ? metadataService.getChangesParts(zri, layerId, RequestedParts, handlerSettings)
                                   : metadataService.getPartitionsParts(zri, layerId, RequestedParts, handlerSettings));
    // Every part's listing is asked for at once; the stream starts when all have answered.
    std::vector<base::runtime::Future<std::shared_ptr<model::PartitionSource>>> listings;
    for (const auto& part : parts.getParts()) {
        listings.push_back(previous ? queryApi.getChanges(*previous, version, layerId, model::AdditionalFields::All,
                                                          part, model::VersionedLayerContext::DEFAULT)
                                    : queryApi.getPartitions(version, layerId, model::AdditionalFields::All, part,
                                                             model::VersionedLayerContext::DEFAULT));
    }
    // No parts is treated as a failure, not as an empty layer; otherwise the version would be
    // submitted and recorded as done with this layer's partitions missing.
    if (listings.empty()) {
        throw std::runtime_error("The metadata service returned no part of the listing of layer " + layerId);
    }
    std::vector<ElementSourcePtr<ReferencePartition>> sources;
    for (const auto& listing : listings) sources.push_back(partitionElements(awaitSourceAnswer(listing)));
    return mergeSources(std::move(sources));
}

ElementSourcePtr<ReferencePartition> VersionedPull::getPartitionsById(QueryApi& queryApi,
                                                                      std::optional<std::int64_t> previous,
                                                                      std::int64_t version, const std::string& layerId,
                                                                      const PartitionIds& ids) {
    using Group = std::vector<std::string>;
    using Answer = std::vector<ReferencePartition>;
    // The callback copies its arguments except queryApi, which must therefore outlive the returned
    // stream; execute holds it for the whole pull. The answers come back per group of ids and are
    // flattened into single partitions.
    auto answers = mapAsyncUnordered<Group, Answer>(
        partitionIdGroups(ids, IdsPerQuery), QueriesInFlight,
        [&queryApi, previous, version, layerId](Group group) -> base::runtime::Future<Answer> {
            if (previous) {
                return queryApi.getChangesById(*previous, version, layerId, group, model::AdditionalFields::All,
                                               model::VersionedLayerContext::DEFAULT);
            }
            return queryApi.getPartitionsById(version, layerId, group, model::AdditionalFields::All,
                                              model::VersionedLayerContext::DEFAULT);
        });
    return flattenGroups(std::move(answers));
}

// --- VersionedPublicationAdapter ---

bool VersionedPull::VersionedPublicationAdapter::blobExists(const std::string& layerId, const std::string& dataHandle) {
    return db::blob::BlobApi(database_).exists(layerId, dataHandle);
}

// Lifts rows older than the copy to its first version, since the copy holds no earlier one. With a
// minimum of 5, a partition last changed in version 2 is stored as version 5, and one from version
// 7 keeps 7.
LocalPartition VersionedPull::VersionedPublicationAdapter::convertPartition(const ReferencePartition& partition) const {
    auto row = sharedConversion(partition);
    if (row.version() >= minimumVersion_) return row;
    return row.with([&](LocalPartition::Fields& fields) { fields.version = minimumVersion_; });
}

// A payload that can't be fetched is not skipped: the error is passed on, and once it reaches
// execute the publication is cancelled.
void VersionedPull::VersionedPublicationAdapter::onGetBlobError(const ReferencePartition&, std::exception_ptr error) {
    std::rethrow_exception(error);
}

void VersionedPull::VersionedPublicationAdapter::putBlobs(const std::vector<BlobTriple>& blobs) {
    // A blob stored already (a shared data handle, or a resumed version) is left as it is.
    if (!blobs.empty()) db::blob::BlobApi(database_).put(blobs);
}

void VersionedPull::VersionedPublicationAdapter::updatePublication(const std::vector<LocalPartition>& partitions) {
    // The token ties the rows to the publication that execute submits or cancels as a whole; an
    // empty batch makes no call.
    if (!partitions.empty()) db::metadata::MetadataApi(database_).updatePublication(token_, partitions);
}

}  // namespace ostrel::platform::data::local::dataservice::tools::copy::impl
