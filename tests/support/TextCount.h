#pragma once

#include <cstddef>
#include <string>

namespace support {

// How many times `part` (not empty) stands in `text`, without overlaps.
inline std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

}  // namespace support
