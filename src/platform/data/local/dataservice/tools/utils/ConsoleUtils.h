#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel::platform::data::local::dataservice::tools::utils {

// The text without its ANSI select-graphic-rendition sequences: every ESC "[" digits "m" (digits possibly none) is
// removed; sequences with other parameters (such as "1;33") are left as they are.
std::string removeAnsiControl(std::string_view text);

// Width in columns of the process's terminal (standard error, then standard output); 80 when none can be asked.
std::size_t terminalColumns();

// Line-length limit of a progress bar on a terminal of the given width: the width clamped to 80..200, minus 2.
std::size_t progressLineLimit(std::size_t columns);

}  // namespace ostrel::platform::data::local::dataservice::tools::utils
