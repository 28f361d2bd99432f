#pragma once

#include <stdexcept>
#include <string>

namespace ostrel::platform::data::local::common {

// A look-up that found nothing (the local server answers it as not found).
class NoSuchElementException : public std::runtime_error {
public:
    explicit NoSuchElementException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace ostrel::platform::data::local::common
