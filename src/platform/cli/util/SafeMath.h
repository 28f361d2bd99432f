#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace ostrel::platform::cli {

// An arithmetic result that does not fit a 32-bit integer, or a division by zero.
class SafeMathException : public std::runtime_error {
public:
    explicit SafeMathException(const std::string& message) : std::runtime_error(message) {}
};

// 32-bit integer arithmetic that fails instead of wrapping around.
class SafeMath {
public:
    static std::int32_t addExact(std::int32_t a, std::int32_t b) {
        std::int64_t sum = static_cast<std::int64_t>(a) + b;
        if (sum > INT32_MAX || sum < INT32_MIN) throw SafeMathException("integer overflow");
        return static_cast<std::int32_t>(sum);
    }

    // Truncates toward zero.
    static std::int32_t divideExact(std::int32_t a, std::int32_t b) {
        if (b == 0) throw SafeMathException("division by zero");
        if (a == INT32_MIN && b == -1) throw SafeMathException("integer overflow");
        return a / b;
    }
};

}  // namespace ostrel::platform::cli
