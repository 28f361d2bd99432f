#pragma once

#include <cstdint>
#include <string>

namespace ostrel::qev::util {

class MapQuadValidationHelper {
public:
    // Fails with std::invalid_argument "%s is out of bounds. Must be [%d..%d], but given [%d]." when value lies
    // outside min..max (bounds inclusive).
    static void validateNumber(const std::string& name, std::int64_t min, std::int64_t max, std::int64_t value);
};

}  // namespace ostrel::qev::util
