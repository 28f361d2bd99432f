#pragma once

#include <string>

#include "platform/data/client/facade/NewPartition.h"

namespace ostrel::platform::data::client::engine {

// Kept in the engine's namespace (not a nested "model" one) so that the data client's model stays unshadowed.

// Makes the data handle of a new partition whose caller gave none.
class BlobIdGenerator {
public:
    virtual ~BlobIdGenerator() = default;
    virtual std::string generateBlobId(const facade::NewPartition& partition) = 0;
};

// A fresh random (version 4) UUID in its 36-character lower-case form on every call; the partition is not looked at.
class UUIDBlobIdGenerator final : public BlobIdGenerator {
public:
    std::string generateBlobId(const facade::NewPartition& partition) override;
};

}  // namespace ostrel::platform::data::client::engine
