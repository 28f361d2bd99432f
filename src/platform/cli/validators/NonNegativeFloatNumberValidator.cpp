#include "platform/cli/validators/NonNegativeFloatNumberValidator.h"

#include <cctype>
#include <cstdlib>

#include "platform/cli/exception/ParameterException.h"

namespace ostrel::platform::cli {
namespace {

// Decimal notation: optional sign, digits with an optional fraction (or a fraction alone), optional exponent.
bool isDecimal(const std::string& text) {
    std::size_t i = 0, n = text.size();
    auto digits = [&] {
        std::size_t start = i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        return i - start;
    };
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t whole = digits();
    std::size_t fraction = 0;
    if (i < n && text[i] == '.') {
        ++i;
        fraction = digits();
    }
    if (whole == 0 && fraction == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == n;
}

}  // namespace

void NonNegativeFloatNumberValidator::validate(const std::string& name, const std::string& value) const {
    if (!isDecimal(value) || std::strtod(value.c_str(), nullptr) < 0) {
        throw ParameterException(name + " parameter value should be non-negative");
    }
}

}  // namespace ostrel::platform::cli
