#include "platform/cli/util/UUIDUtil.h"

#include "base/crypto/SecureRandom.h"

namespace ostrel::platform::cli {

std::string UUIDUtil::randomUUID() {
    return base::crypto::randomUuid();
}

}  // namespace ostrel::platform::cli
