#pragma once

#include <cstdint>

#include "platform/cli/converters/IStringConverter.h"

namespace ostrel::platform::cli {

// A UTC time written "yyyy-MM-dd'T'HH:mm:ss", "yyyy-MM-dd'T'HH:mm", "yyyy-MM-dd'T'HH", "yyyy-MM-dd", "yyyy-MM" or
// "yyyy" (missing month and day 1, missing time 0) into milliseconds since the epoch; any other text (or a date
// that does not exist) is refused with "cannot parse date value".
class DateTimeToMillisConverter : public IStringConverter<std::int64_t> {
public:
    std::int64_t convert(const std::string& value) const override;
};

// As DateTimeToMillisConverter; the word "none" (any letter case) gives -1 (no expiry).
class DateTimeToMillisWithNoneConverter : public IStringConverter<std::int64_t> {
public:
    static constexpr std::int64_t NONE = -1;
    std::int64_t convert(const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
