#pragma once

#include <fmt/format.h>

// The formatting of log arguments (every argument type, floats among them) is compiled once, in LoggingLibrary.cpp;
// without this declaration every unit that logs with arguments compiles its own copy.
FMT_BEGIN_NAMESPACE
namespace detail {
extern template FMT_API void vformat_to(buffer<char>&, string_view, basic_format_args<FMT_BUFFER_CONTEXT(char)>,
                                        locale_ref);
}  // namespace detail
FMT_END_NAMESPACE
