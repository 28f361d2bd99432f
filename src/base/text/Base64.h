#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/sys/WindowsMacros.h"

// Base64 (RFC 4648) in the standard or the URL-safe alphabet. One encoder and one decoder; each caller states the
// rules its input follows.
namespace base::text {

enum class Base64Alphabet {
    STANDARD,  // "+" and "/"
    URL_SAFE,  // "-" and "_"
};

// How the decoder takes the "=" fill.
enum class Base64Fill {
    REQUIRED,  // whole units of four characters; one or two "=" at the end complete the last one
    OPTIONAL,  // the last unit may lack its fill; a fill that is given must complete it
    IGNORED,   // any number of "=" anywhere after the last character
};

struct Base64Rules {
    Base64Alphabet alphabet = Base64Alphabet::STANDARD;
    Base64Fill fill = Base64Fill::REQUIRED;
    bool lineBreaks = false;      // CR and LF are passed over
    bool zeroUnusedBits = false;  // the bits of the last character that no byte holds must be zero
};

// A refused text. `index` is where it fails: the offending character, or the end of the characters before the fill.
class Base64Exception : public std::invalid_argument {
public:
    enum class Kind {
        ILLEGAL_CHARACTER,     // outside the alphabet (an "=" before the fill included)
        CHARACTER_AFTER_FILL,  // a character of the alphabet after an ignored "="
        INCOMPLETE_UNIT,       // the characters end one past a whole unit, or (REQUIRED) the text is not whole units
        INCOMPLETE_FILL,       // the fill does not complete the last unit
        UNUSED_BITS,           // the bits left over in the last character are not zero
    };
    Base64Exception(Kind kind, std::size_t index, unsigned char character);

    Kind kind() const { return kind_; }
    std::size_t index() const { return index_; }
    unsigned char character() const { return character_; }

private:
    Kind kind_;
    std::size_t index_;
    unsigned char character_;
};

std::string base64Encode(std::string_view bytes, Base64Alphabet alphabet = Base64Alphabet::STANDARD, bool pad = true);

namespace detail {
// Decodes into `out`, which has room for text.size() / 4 * 3 + 3 bytes; the number of bytes written.
std::size_t base64DecodeInto(std::string_view text, const Base64Rules& rules, unsigned char* out);
}  // namespace detail

// The bytes of the text, as a std::string, std::vector<unsigned char> or std::vector<std::byte>; a text against the
// rules throws Base64Exception.
template <class Bytes>
Bytes base64Decode(std::string_view text, const Base64Rules& rules) {
    Bytes out(text.size() / 4 * 3 + 3, typename Bytes::value_type{});
    out.resize(detail::base64DecodeInto(text, rules, reinterpret_cast<unsigned char*>(out.data())));
    return out;
}

}  // namespace base::text
