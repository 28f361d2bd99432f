#pragma once

#include <chrono>
#include <string>

namespace ostrel::platform::cli::marketplace {

// Dates of the marketplace service: ISO 8601 in UTC with milliseconds, "2024-05-06T07:08:09.010Z".
class RFC3339DateFormat {
public:
    static std::string format(std::chrono::system_clock::time_point instant);
};

}  // namespace ostrel::platform::cli::marketplace
