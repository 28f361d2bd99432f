#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "base/runtime/Source.h"

namespace ostrel::platform::data::client {

// Bytes that the framing stage cannot cut into JSON elements.
class FramingException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace CustomJsonFraming {

using Stage = std::function<base::runtime::SourcePtr(base::runtime::SourcePtr)>;

// A stage from bytes to one chunk per JSON object element of the array that follows the first occurrence of the
// quoted property name anywhere in the bytes (every byte up to it is dropped). At the array's level ":", "[", ",",
// "}" and whitespace are skipped, "]" ends the elements (the bytes after it are read and ignored), and any other byte
// fails with FramingException "Unexpected JSON encountered in '" + the buffered text from that byte + "...'". An
// element (strings and escapes respected) longer than `maximumObjectLength` bytes fails with "JSON element exceeded
// maximumObjectLength (" + the limit + " bytes)!". At the end of the input an unfinished element is dropped; an input
// without the property gives no chunks.
Stage objectScanner(std::string propertyName, std::int32_t maximumObjectLength);

}  // namespace CustomJsonFraming

}  // namespace ostrel::platform::data::client
