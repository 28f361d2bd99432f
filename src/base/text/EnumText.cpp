#include "base/text/EnumText.h"

namespace base::text::enum_detail {

void throwNoEnumerator(long long value, std::string_view typeName) {
    throw EnumTextException("value " + std::to_string(value) + ofType(typeName) + " has no wire text");
}

void throwUnknownText(std::string_view text, std::string_view typeName, const std::vector<std::string_view>& texts) {
    throw EnumTextException("unknown value \"" + std::string(text) + "\"" + ofType(typeName) +
                            "; allowed values: " + join(texts, ", "));
}

}  // namespace base::text::enum_detail
