#include "platform/cli/validators/ValidationUtils.h"

#include <charconv>
#include <limits>
#include <stdexcept>

#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"

namespace ostrel::platform::cli {

std::int64_t ValidationUtils::parseDecimal(const std::string& value, std::int64_t min, std::int64_t max) {
    std::string_view digits(value);
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') {
        digits.remove_prefix(1);
    }
    std::int64_t number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || number < min ||
        number > max) {
        throw std::invalid_argument("For input string: \"" + EchoedInput::of(value) + "\"");
    }
    return number;
}

bool ValidationUtils::parseBoolean(const std::string& value, const std::string& message) {
    if (value == "true") return true;
    if (value == "false") return false;
    throw ParameterException(message);
}

std::int32_t ValidationUtils::parseInteger(const std::string& value, const std::string& message) {
    try {
        return static_cast<std::int32_t>(
            parseDecimal(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    } catch (const std::invalid_argument& e) {
        throw ParameterException(message + e.what());
    }
}

std::int64_t ValidationUtils::parseLong(const std::string& value, const std::string& message) {
    try {
        return parseDecimal(value, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
    } catch (const std::invalid_argument& e) {
        throw ParameterException(message + e.what());
    }
}

}  // namespace ostrel::platform::cli
