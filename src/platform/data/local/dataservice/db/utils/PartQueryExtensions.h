#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/local/common/db/Database.h"
#include "platform/data/local/common/db/Query.h"
#include "platform/data/local/dataservice/db/OnCatalogDatabase.h"

namespace ostrel::platform::data::local::dataservice::db::utils {

// Splits large results into contiguous ranges of their text identifiers.
class PartQueryExtensions : public OnCatalogDatabase {
public:
    // One range of identifiers; an absent bound is no bound.
    struct Part {
        std::optional<std::string> startInclusive;
        std::optional<std::string> endExclusive;
        bool operator==(const Part&) const = default;
    };

    class RichPartQuery {
    public:
        RichPartQuery(const PartQueryExtensions& extensions, common::db::Query query)
            : extensions_(extensions), query_(std::move(query)) {}

        // The action that computes the parts; fails at once for fewer than one requested part.
        common::db::Action<std::vector<Part>> getParts(std::int32_t numRequestedParts,
                                                       const std::string& idColumn) const;
        // The query restricted to one part, unchanged without a part.
        common::db::Query filterByPartMaybe(const std::optional<Part>& part, const std::string& idColumn) const;

    private:
        const PartQueryExtensions& extensions_;
        common::db::Query query_;
    };

    explicit PartQueryExtensions(CatalogDatabase& db);
    PartQueryExtensions(CatalogDatabase& db, std::int32_t maxNumberOfParts);

    RichPartQuery rich(common::db::Query query) const { return RichPartQuery(*this, std::move(query)); }

    std::int32_t maxNumberOfParts() const { return maxNumberOfParts_; }
    static constexpr std::int32_t minimumPartSize = 500;

    // The parts of a sorted list of identifiers.
    static std::vector<Part> computeParts(const std::vector<std::string>& sortedIds, std::int32_t numRequestedParts,
                                          std::int32_t maxNumberOfParts);

private:
    std::int32_t maxNumberOfParts_;
};

// Restricts queries over partition rows to given partition ids and a row count.
class PartitionQueryExtensions : public OnCatalogDatabase {
public:
    class RichPartitionQuery {
    public:
        explicit RichPartitionQuery(common::db::Query query) : query_(std::move(query)) {}
        // Rows whose PARTITION is one of the ids (none for an empty list); unchanged without a list.
        common::db::Query filterByIdMaybe(const std::optional<std::vector<std::string>>& ids) const;
        // At most that many rows; unchanged without a count.
        common::db::Query limitMaybe(const std::optional<std::int32_t>& count) const;

    private:
        common::db::Query query_;
    };

    using OnCatalogDatabase::OnCatalogDatabase;
    RichPartitionQuery rich(common::db::Query query) const { return RichPartitionQuery(std::move(query)); }
};

}  // namespace ostrel::platform::data::local::dataservice::db::utils
