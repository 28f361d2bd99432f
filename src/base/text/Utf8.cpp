#include "base/text/Utf8.h"

#include <simdjson.h>

namespace base::text {

bool isValidUtf8(std::string_view bytes) {
    return simdjson::validate_utf8(bytes.data(), bytes.size());
}

}  // namespace base::text
