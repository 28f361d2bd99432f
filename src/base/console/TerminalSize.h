#pragma once

#include <cstddef>
#include <optional>

namespace base::console {

// Width in columns of the terminal on standard error, else standard output; absent when neither is a terminal
// or the width cannot be asked.
std::optional<std::size_t> terminalColumns();

}  // namespace base::console
