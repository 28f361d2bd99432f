/*
 * Draws a random UUID per call and ignores the partition, so equal partitions get different ids.
 */
#include "platform/data/client/engine/model/BlobIdGenerator.h"

#include "base/crypto/SecureRandom.h"

namespace ostrel::platform::data::client::engine {

std::string UUIDBlobIdGenerator::generateBlobId(const facade::NewPartition&) {
    return base::crypto::randomUuid();
}

}  // namespace ostrel::platform::data::client::engine
