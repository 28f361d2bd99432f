#pragma once

#include <string>
#include <string_view>

#include "base/LineSeparator.h"

namespace ostrel::platform::cli::commands::flow {

// The extended help of a listing with an optional "[filter]": the introduction and a line break, then "[filter] is an
// optional <sensitivity> argument that allows to display only <listed> with a matching <fields>", a line break,
// "Example: " and the example.
inline std::string filterHelp(std::string_view introduction, std::string_view sensitivity, std::string_view listed,
                              std::string_view fields, std::string_view example) {
    const std::string eol = base::LINE_SEPARATOR;
    return std::string(introduction) + eol + "[filter] is an optional " + std::string(sensitivity) +
           " argument that allows to display only " + std::string(listed) + " with a matching " + std::string(fields) +
           eol + "Example: " + std::string(example);
}

}  // namespace ostrel::platform::cli::commands::flow
