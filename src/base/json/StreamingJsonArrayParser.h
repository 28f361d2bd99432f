#pragma once

#include <boost/json/value.hpp>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace base::json {

class StreamingJsonException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses a JSON text whose top level is an array, fed in chunks of any size, and hands over each element of that
// array as soon as it is complete; only the element being read is held in memory. Malformed text, a top level
// that is not an array, or text after the array fails with StreamingJsonException naming the offset. A failure
// thrown by the element handler passes through unchanged. After a failure the parser refuses further input.
class StreamingJsonArrayParser {
public:
    using ElementHandler = std::function<void(boost::json::value element)>;

    explicit StreamingJsonArrayParser(ElementHandler onElement);
    ~StreamingJsonArrayParser();
    StreamingJsonArrayParser(const StreamingJsonArrayParser&) = delete;
    StreamingJsonArrayParser& operator=(const StreamingJsonArrayParser&) = delete;

    void write(std::string_view chunk);

    // Ends the input; fails when the array is not complete.
    void finish();

    // Whether the closing bracket of the array has been read.
    bool done() const;

    std::size_t elementCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace base::json
