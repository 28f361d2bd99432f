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

namespace detail {
class StreamingCore;

// The input side that both parsers share: chunks in, the end of the input, and what has been read.
class StreamingParser {
public:
    ~StreamingParser();
    StreamingParser(const StreamingParser&) = delete;
    StreamingParser& operator=(const StreamingParser&) = delete;

    void write(std::string_view chunk);

    // Ends the input; fails when the top level is not complete.
    void finish();

    // Whether the top level's closing bracket has been read.
    bool done() const;

    // Elements handed over so far.
    std::size_t elementCount() const;

protected:
    explicit StreamingParser(std::unique_ptr<StreamingCore> core);

private:
    std::unique_ptr<StreamingCore> core_;
};
}  // namespace detail

// Parses a JSON text whose top level is an array, fed in chunks of any size, and hands over each element of that
// array as soon as it is complete; only the element being read is held in memory. Malformed text, a top level
// that is not an array, or text after the array fails with StreamingJsonException naming the offset near which
// the text broke. A failure thrown by the element handler passes through unchanged. After a failure the parser
// refuses further input.
class StreamingJsonArrayParser : public detail::StreamingParser {
public:
    using ElementHandler = std::function<void(boost::json::value element)>;

    explicit StreamingJsonArrayParser(ElementHandler onElement);
};

// The same for a top-level object: each element of each array member is handed over with the member's name as
// soon as it is complete; every other member is handed over whole, once read. Failures as for the array parser;
// a top level that is not an object fails.
class StreamingJsonObjectParser : public detail::StreamingParser {
public:
    using ElementHandler = std::function<void(std::string_view member, boost::json::value element)>;
    using MemberHandler = std::function<void(std::string_view member, boost::json::value value)>;

    StreamingJsonObjectParser(ElementHandler onElement, MemberHandler onMember);
};

}  // namespace base::json
