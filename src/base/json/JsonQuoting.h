#pragma once

#include <string>
#include <string_view>

namespace base::json {

// What a writer escapes beyond appendQuoted's rules (JsonWriter.h), or keeps as it is.
struct QuoteStyle {
    bool lowerCaseHex = false;     // \u001f rather than \u001F
    bool escapeMarkup = false;     // < > & = ' also as \u00XX, so that the text is safe inside markup
    bool keepInvalidUtf8 = false;  // bytes from 0x80 up copied as they are, valid UTF-8 or not
};

// appendQuoted in the given style; the default style is appendQuoted's.
void appendQuoted(std::string& out, std::string_view text, QuoteStyle style);

}  // namespace base::json
