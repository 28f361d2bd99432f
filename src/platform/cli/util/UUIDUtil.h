#pragma once

#include <string>

namespace ostrel::platform::cli {

class UUIDUtil {
public:
    // A new random (version 4) UUID: 36 lower-case characters, 8-4-4-4-12 hexadecimal digits.
    static std::string randomUUID();
};

}  // namespace ostrel::platform::cli
