#pragma once

#include <optional>
#include <utility>

namespace ostrel::platform::data::local::dataservice::tools {

// `step(value, x)` when `option` holds x, else `value` unchanged (the step is not called).
template <class T, class O, class Step>
T ifDefined(T value, const std::optional<O>& option, Step&& step) {
    if (!option) return value;
    return std::forward<Step>(step)(std::move(value), *option);
}

}  // namespace ostrel::platform::data::local::dataservice::tools
