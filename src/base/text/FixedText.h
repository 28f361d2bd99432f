#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace base::text {

// A text given as a template argument: `template <FixedText Name> struct Kind`, used as `Kind<"name">`.
template <std::size_t N>
struct FixedText {
    char text[N]{};
    constexpr FixedText(const char (&value)[N]) { std::copy_n(value, N, text); }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

}  // namespace base::text
