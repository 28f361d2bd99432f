#include "qev/util/MapQuadValidationHelper.h"

#include <stdexcept>

namespace ostrel::qev::util {

void MapQuadValidationHelper::validateNumber(const std::string& name, std::int64_t min, std::int64_t max,
                                             std::int64_t value) {
    if (value < min || value > max) {
        throw std::invalid_argument(name + " is out of bounds. Must be [" + std::to_string(min) + ".." +
                                    std::to_string(max) + "], but given [" + std::to_string(value) + "].");
    }
}

}  // namespace ostrel::qev::util
