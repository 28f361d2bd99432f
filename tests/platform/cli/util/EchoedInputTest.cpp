#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/cli/CommandOptions.h"
#include "platform/cli/converters/KeyObjectValueMapConverter.h"
#include "platform/cli/converters/KeyValueMapConverter.h"
#include "platform/cli/converters/UnescapeDelimiterConverter.h"
#include "platform/cli/converters/ZriConverter.h"
#include "platform/cli/exception/ParameterException.h"
#include "platform/cli/util/EchoedInput.h"
#include "platform/cli/validators/BooleanValidator.h"
#include "platform/cli/validators/NonNegativeNumberValidator.h"
#include "platform/cli/validators/PathToFileValidator.h"
#include "platform/cli/validators/UrlValidator.h"
#include "platform/cli/validators/ZriValidator.h"

namespace {

using namespace ostrel::platform::cli;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(EchoedInput, EscapesControlCharactersAndCutsLongTexts) {
    const std::string a200(200, 'a');
    struct Case {
        std::string input;
        std::string shown;
    };
    for (const auto& c : std::vector<Case>{
             {"plain text", "plain text"},
             {"", ""},
             {"line\nnext\rtab\t", "line\\nnext\\rtab\\t"},
             {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
             {std::string("nul\0end", 7), "nul\\x00end"},
             {"del\x7f", "del\\x7f"},
             {"C:\\dir\\file", "C:\\dir\\file"},
             // C1 controls (U+009B is a one-byte CSI on some terminals), invalid and overlong UTF-8 bytes.
             {"\xc2\x9b"
              "31m",
              "\\u009b31m"},
             {"\x9b"
              "31m",
              "\\x9b31m"},
             {"\xc0\xaf", "\\xc0\\xaf"},
             {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
             {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82"},
             {a200, a200},
             {a200 + "b", a200 + "..."},
             {std::string(128 * 1024, 'z'), std::string(200, 'z') + "..."},
             // Characters, not bytes, are counted; a cut never splits one.
             {std::string(199, 'a') + "\xc3\xa9"
                                      "b",
              std::string(199, 'a') + "\xc3\xa9..."},
         }) {
        EXPECT_EQ(EchoedInput::of(c.input), c.shown) << c.input.size();
    }
    std::string euros;
    for (int i = 0; i < 201; ++i) euros += "\xe2\x82\xac";
    EXPECT_EQ(EchoedInput::of(euros), euros.substr(0, 600) + "...");
    // A cut counts input characters, so escapes may make the shown text longer, but never without bound.
    EXPECT_EQ(EchoedInput::of(std::string(300, '\x1b')).size(), 200 * 4 + 3);
}

std::string refusal(const std::function<void()>& action) {
    try {
        action();
    } catch (const ParameterException& e) {
        return e.what();
    }
    return "(accepted)";
}

// Every message that quotes a value from the command line quotes it through EchoedInput.
TEST(EchoedInput, RefusalsQuoteHostileValuesEscapedAndCut) {
    const std::string hostile = "\x1b[31m\n" + std::string(300, 'v');
    const std::string shown = "\\x1b[31m\\n" + std::string(194, 'v') + "...";
    const std::vector<std::pair<std::string, std::function<void()>>> refusals{
        {"integer option", [&] { option_detail::convertDefault<int>("--count", hostile); }},
        {"number option", [&] { option_detail::convertDefault<double>("--ratio", hostile); }},
        {"boolean option", [&] { option_detail::convertDefault<bool>("--enabled", hostile); }},
        {"key=value converter", [&] { KeyValueMapConverter().convert(hostile); }},
        {"typed key=value converter", [&] { KeyObjectValueMapConverter().convert(hostile); }},
        {"unicode escape converter", [&] { UnescapeDelimiterConverter().convert("\\u" + hostile); }},
        {"resource name converter", [&] { ZriConverter().convert(hostile); }},
        {"boolean validator", [&] { BooleanValidator().validate("--flag", hostile); }},
        {"number validator", [&] { NonNegativeNumberValidator().validate("--count", hostile); }},
        {"file validator", [&] { PathToFileValidator().validate("--file", hostile); }},
        {"URL validator", [&] { UrlValidator().validate("--url", hostile); }},
        {"resource name validator", [&] { ZriValidator().validate("--zri", hostile); }},
    };
    for (const auto& [name, action] : refusals) {
        std::string message = refusal(action);
        EXPECT_THAT(message, Not(HasSubstr("\x1b"))) << name;
        EXPECT_THAT(message, Not(HasSubstr("\nvvv"))) << name << ": " << message;
        EXPECT_THAT(message, Not(HasSubstr(std::string(201, 'v')))) << name;
        EXPECT_LT(message.size(), 1000u) << name;
    }
    EXPECT_THAT(refusal(refusals[0].second), HasSubstr("(found " + shown + ")"));
    EXPECT_THAT(refusal(refusals[3].second), HasSubstr(shown + " is not a valid key=value pair"));
}

}  // namespace
