#pragma once

#include <string>

#include "platform/data/local/dataservice/server/publish/PublishRecords.h"

namespace ostrel::platform::data::local::dataservice::server::publish {

// A publisher: what one publication does in the catalog database. Implemented by the per-layer-type publishers,
// their composite and the state machine that wraps a publication.
class PublishImplementation {
public:
    virtual ~PublishImplementation() = default;

    // The publication id.
    virtual const std::string& id() const = 0;
    // Whether the publication may stay open beside other open publications of the same catalog.
    virtual bool allowsConcurrent() const = 0;
    // Discards what the publication holds.
    virtual void cancel() = 0;
    // Whether opening this publication must cancel the open publication `other`: when neither allows concurrency.
    virtual bool cancelExisting(const PublishImplementation& other) const {
        return allowsConcurrent() ? false : !other.allowsConcurrent();
    }
    // Prepares the publication in the catalog database.
    virtual void init() = 0;
    // Commits the publication.
    virtual void submit() = 0;
    // Whether its submit commits a catalog version (versioned layers); other publications store their data as they
    // are uploaded.
    virtual bool commitsVersion() const { return false; }
    // Takes one batch of partitions of one layer.
    virtual void upload(const std::string& layerId, const Partitions& partitions) = 0;
};

}  // namespace ostrel::platform::data::local::dataservice::server::publish
