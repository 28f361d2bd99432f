/*
 * Returns short random identifiers from the secure source, with no check for duplicates.
 */
#include "platform/data/client/utils/ShortUUID.h"

#include "base/crypto/SecureRandom.h"

namespace ostrel::platform::data::client {

std::string ShortUUID::next() {
    return base::crypto::randomAlphanumeric(6);
}

}  // namespace ostrel::platform::data::client
