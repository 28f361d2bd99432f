#pragma once

#include <string>
#include <string_view>

// UTF-8 text and the UTF-16 text of the Windows calls (built on Windows only). A sequence that is not valid in its
// form becomes U+FFFD.
namespace base::sys {

std::wstring wideFromUtf8(std::string_view text);
std::string utf8FromWide(std::wstring_view text);

}  // namespace base::sys
