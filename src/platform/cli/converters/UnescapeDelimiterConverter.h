#pragma once

#include "platform/cli/converters/IStringConverter.h"

namespace ostrel::platform::cli {

// Replaces the backslash escapes of a value: \b \t \n \f \r \" \' \\, octal escapes of one to three digits up to
// \377, \uXXXX (written as UTF-8); a backslash before any other character is dropped, one at the end is kept.
// A \u without four hexadecimal digits is refused.
class UnescapeDelimiterConverter : public IStringConverter<std::string> {
public:
    std::string convert(const std::string& value) const override;
};

// Leaves the value exactly as typed.
class EscapeDelimiterConverter : public IStringConverter<std::string> {
public:
    std::string convert(const std::string& value) const override { return value; }
};

}  // namespace ostrel::platform::cli
