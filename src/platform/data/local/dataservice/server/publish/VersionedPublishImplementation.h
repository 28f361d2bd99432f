#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/local/dataservice/db/DsMounts.h"
#include "platform/data/local/dataservice/db/model/Metadata.h"
#include "platform/data/local/dataservice/server/publish/PublishImplementation.h"

namespace ostrel::platform::data::local::dataservice::server::publish {

// The publisher of versioned layers: a transaction of the catalog database, opened by `init`, filled by `upload`
// and committed as the catalog's next version by `submit`. Its rows carry the version that the database opens the
// publication under (the latest version + 1, or 0 in a catalog without versions).
class VersionedPublishImplementation final : public PublishImplementation {
public:
    // Checks the request before anything is stored: a `catalogVersion` other than the catalog's latest version (-1
    // for none) is a ConflictException (409); conflicting, incomplete or malformed dependencies fail as
    // `deduplicateDependencies` and the dependency mapper say.
    VersionedPublishImplementation(const std::string& catalogId, Publication publication, std::string id,
                                   const std::shared_ptr<db::CatalogMount>& mount);

    const std::string& id() const override { return id_; }
    bool commitsVersion() const override { return true; }
    bool allowsConcurrent() const override { return false; }
    // Discards the open publication; one that is no longer open (a later publication replaced it) is no failure.
    void cancel() override;
    // Opens the publication; refused (409, and discarded again) when a version was committed since construction.
    void init() override;
    void submit() override;
    void upload(const std::string& layerId, const Partitions& partitions) override;

    // The version of the publication's rows.
    std::int64_t newVersion() const { return newVersion_; }

    // The dependencies without repeats: one group per resource name, whose records must agree on the version
    // ("requirement failed: Dependency <zri> has been specified several times with different versions: 3, 5");
    // records equal in every field count once. A record without `zri` or `version` is not found.
    static std::vector<VersionDependency> deduplicateDependencies(const std::vector<VersionDependency>& dependencies);

private:
    std::string catalogId_;
    Publication publication_;
    std::string id_;
    std::shared_ptr<db::CatalogDatabase> db_;
    std::optional<std::int64_t> latest_;
    std::int64_t newVersion_;
    std::vector<db::model::Metadata::Dependency> dependencies_;
};

}  // namespace ostrel::platform::data::local::dataservice::server::publish
