#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ostrel::platform::data::client::service::metadata {

// A JSON text that the pull reader or the partition codec refuses: the message and the byte offset of the fault.
class JsonParseException : public std::runtime_error {
public:
    JsonParseException(std::string message, std::size_t position);
    const std::string& message() const { return message_; }
    std::size_t position() const { return position_; }

private:
    std::string message_;
    std::size_t position_;
};

// A forward pull reader over the bytes of one JSON text: tests and takes tokens, steps back one token, reads keys,
// strings, 64-bit integers and null, and skips values; every refusal is a JsonParseException with the byte offset.
class PullJsonReader {
public:
    explicit PullJsonReader(std::string_view bytes) : bytes_(bytes) {}

    // Whether the next non-blank byte is `token`; taken when it is.
    bool isNextToken(char token);
    // The byte at which the last isNextToken stopped (0 at the end of the input).
    char currentToken() const { return pos_ < bytes_.size() ? bytes_[pos_] : '\0'; }
    // Undoes the last token taken by isNextToken.
    void rollbackToken() { pos_ = tokenStart_; }

    // A member name with its ":"; the decoded text stays valid until the next read.
    std::string_view readKey();
    std::string readString();
    // An optional "-", digits without a leading zero, no fraction or exponent, within the signed 64-bit range.
    std::int64_t readInt64();
    // The literal null, else `message`.
    void readNullOrError(const char* message);
    // One value of any kind, nested ones with all they hold.
    void skip();

    [[noreturn]] void decodeError(const std::string& message) const;
    std::size_t position() const { return pos_; }

private:
    void skipBlanks();
    std::string_view readStringView();
    void skipValue(int depth);

    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::size_t tokenStart_ = 0;
    std::string scratch_;
};

}  // namespace ostrel::platform::data::client::service::metadata
