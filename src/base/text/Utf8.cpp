/*
 * Checks UTF-8 with simdjson and repairs malformed text by testing one candidate sequence at a
 * time.
 */
#include "base/text/Utf8.h"

#include <simdjson.h>

namespace base::text {

bool isValidUtf8(std::string_view bytes) {
    return simdjson::validate_utf8(bytes.data(), bytes.size());
}

std::string toValidUtf8(std::string_view bytes) {
    if (isValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 16);
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        // The lead byte only suggests a length; validating the slice rejects overlong forms and
        // surrogates. On failure just one byte is replaced, so E2 82 41 gives U+FFFD twice, then
        // "A".
        if (length > 0 && i + length <= bytes.size() && isValidUtf8(bytes.substr(i, length))) {
            out.append(bytes.substr(i, length));
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

}  // namespace base::text
