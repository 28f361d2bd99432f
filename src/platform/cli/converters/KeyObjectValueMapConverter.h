#pragma once

#include <boost/json/value.hpp>
#include <utility>

#include "platform/cli/converters/IStringConverter.h"

namespace ostrel::platform::cli {

// "key=value" into a key and a typed value, split at the first "=": a number when the value is written in integer,
// decimal or exponent form (an integer within 64 bits stays an integer), else a boolean for "true" or "false" in any
// letter case, else the text with one pair of enclosing single quotes removed. A text without "=" is refused with
// text + " is not a valid key=value pair".
class KeyObjectValueMapConverter : public IStringConverter<std::pair<std::string, boost::json::value>> {
public:
    std::pair<std::string, boost::json::value> convert(const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
