#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel::platform::cli {

// User input as messages show it, so that no typed or pasted text can steer the terminal or flood it: control
// characters (C0, DEL and C1) and bytes that are no valid UTF-8 come escaped ("\n", "\r", "\t", "\x1b",
// "\u009b"), and a text longer than MAX_CHARACTERS characters is cut there and ends in "...".
class EchoedInput {
public:
    static constexpr std::size_t MAX_CHARACTERS = 200;

    static std::string of(std::string_view text);
};

}  // namespace ostrel::platform::cli
