#pragma once

#include <cstdint>
#include <string>

#include "platform/cli/converters/IStringConverter.h"

namespace ostrel::platform::cli {

// A throughput of --data-in or --data-out in KB/s, letter case ignored: "<n>KB" gives n; "<n>MB" or plain digits
// give n * 1024 rounded to whole hundreds (a half going up), so 1 gives 1000 and 4 gives 4100.
class DataInOutConverter : public IStringConverter<std::int64_t> {
public:
    std::int64_t convert(const std::string& value) const override;
};

}  // namespace ostrel::platform::cli
