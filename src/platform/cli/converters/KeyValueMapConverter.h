#pragma once

#include <utility>

#include "platform/cli/converters/IStringConverter.h"

namespace ostrel::platform::cli {

// "key=value" into (key, value), split at the first "=" (the value may be empty or hold further "=").
// A text without "=" is refused with text + " is not a valid key=value pair".
class KeyValueMapConverter : public IStringConverter<std::pair<std::string, std::string>> {
public:
    std::pair<std::string, std::string> convert(const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
