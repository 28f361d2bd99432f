#pragma once

#include <cstdint>
#include <string>

namespace ostrel::platform::cli {

// Value checks that commands call while they run; failures are ParameterExceptions.
class ValidationUtils {
public:
    // true for exactly "true", false for exactly "false"; any other text fails with the message alone.
    static bool parseBoolean(const std::string& value, const std::string& message);
    // The decimal 32-bit signed integer; failures carry the message followed by the number parser's text
    // ("For input string: \"...\"").
    static std::int32_t parseInteger(const std::string& value, const std::string& message);
    // The decimal 64-bit signed integer; failures as for parseInteger.
    static std::int64_t parseLong(const std::string& value, const std::string& message);

    // The number parser behind parseInteger and parseLong: an optional sign and decimal digits within the range;
    // fails with std::invalid_argument "For input string: \"...\"".
    static std::int64_t parseDecimal(const std::string& value, std::int64_t min, std::int64_t max);
};

}  // namespace ostrel::platform::cli
