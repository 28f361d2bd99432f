/*
 * Builds the text pieces that the model templates rely on: qualified type names, the cast failure
 * that uses them, and decimal text for doubles.
 */
#include "platform/data/client/model/ModelSupport.h"

#include <array>

namespace ostrel::platform::data::client::model {

std::string qualifiedName(std::string_view typeName) {
    return "com.ostrel.platform.data.client.model." + std::string(typeName);
}

void invalidType(std::string_view actualTypeName, std::string_view requestedTypeName) {
    throw TypeCastException("Type " + qualifiedName(actualTypeName) + " can not be cast into " +
                            qualifiedName(requestedTypeName));
}

namespace support_detail {

std::string doubleText(double value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    std::string text(buffer.data(), result.ptr);
    // Shortest form drops a zero fraction, so 5.0 arrives as "5" and becomes "5.0"; "1e+30" stays,
    // and "inf" or "nan", having no digit, gets no suffix.
    if (text.find_first_of(".eE") == std::string::npos && text.find_first_of("0123456789") != std::string::npos) {
        text += ".0";
    }
    return text;
}

}  // namespace support_detail

}  // namespace ostrel::platform::data::client::model
