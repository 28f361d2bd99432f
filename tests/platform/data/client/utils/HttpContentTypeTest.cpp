/*
 * Runs a table of media type texts through a parser and compares the exact error texts. The list
 * from errors() and the answer of isValid() are checked on the same rows, so the two cannot drift
 * apart, and requireValid() is checked for handing the text back or throwing with the error in its
 * message.
 */
#include <gtest/gtest.h>

#include "platform/data/client/utils/HttpContentType.h"

namespace ostrel::platform::data::client {
namespace {

TEST(HttpContentTypeTest, MediaTypesWithParametersAndTheirErrors) {
    struct Case {
        // Positions in the errors count from 0: in "text plain" the space is character 4, and a
        // text that ends too early reports its length.
        std::string text;
        std::string errors;  // joined by ","; empty: a content type
    } cases[] = {
        {"application/x-protobuf", ""},
        {"text/plain; charset=UTF-8", ""},
        {"text/plain;charset=\"utf-8\" ; q=\"a \\\" b\"", ""},
        {"application/vnd.a+json;", ""},
        {"", "unexpected end of input at position 0, expected a media type"},
        {"text", "unexpected end of input at position 4, expected '/'"},
        {"text/", "unexpected end of input at position 5, expected a media subtype"},
        {"text plain", "unexpected character 0x20 at position 4, expected '/'"},
        {"text/plain charset=x", "unexpected character 'c' at position 11, expected ';' or the end"},
        {"text/plain; charset", "unexpected end of input at position 19, expected '='"},
        {"text/plain; charset=", "unexpected end of input at position 20, expected a parameter value"},
        {"text/plain; charset=\"open", "unexpected end of input at position 25, expected '\"'"},
        {"a/b\r\nX: y", "unexpected character 0x0D at position 3, expected ';' or the end"},
        {"a/b; c=\"\x01\"", "unexpected character 0x01 at position 8, expected a quoted-string character"},
    };
    for (const auto& c : cases) {
        std::string joined;
        // Joining the whole list makes an extra error fail the row too.
        for (const auto& e : HttpContentType::errors(c.text)) joined += (joined.empty() ? "" : ",") + e;
        EXPECT_EQ(joined, c.errors) << c.text;
        EXPECT_EQ(HttpContentType::isValid(c.text), c.errors.empty()) << c.text;
    }
    EXPECT_EQ(HttpContentType::requireValid("text/csv"), "text/csv");
    try {
        HttpContentType::requireValid("text");
        // Reached only when nothing was thrown.
        ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Invalid content type text: unexpected end of input at position 4, expected '/'");
    }
}

}  // namespace
}  // namespace ostrel::platform::data::client
