#include "platform/data/local/common/server/utils/Jobs.h"

#include <openssl/rand.h>

#include <stdexcept>

#include "base/runtime/Runtime.h"

namespace ostrel::platform::data::local::common::server::utils {

std::string randomUuid() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("No random bytes available");
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += HEX[bytes[i] >> 4];
        text += HEX[bytes[i] & 0x0f];
    }
    return text;
}

base::runtime::Executor& backgroundExecutor() {
    return base::runtime::Runtime::global().blockingIo();
}

}  // namespace ostrel::platform::data::local::common::server::utils
