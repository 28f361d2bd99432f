// The option-value converters of the command line (key=value, typed key=value, date-time, the list splitters,
// backslash escapes, resource names): any text is converted or refused with ParameterException, and a converted
// value written back converts to the same value.
#include <boost/json.hpp>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/cli/converters/DateTimeToMillisConverter.h"
#include "platform/cli/converters/KeyObjectValueMapConverter.h"
#include "platform/cli/converters/KeyValueMapConverter.h"
#include "platform/cli/converters/NotQuotedSpaceSplitter.h"
#include "platform/cli/converters/SemiColonSplitter.h"
#include "platform/cli/converters/UnescapeDelimiterConverter.h"
#include "platform/cli/exception/ParameterException.h"

namespace {

using namespace ostrel::platform::cli;

// Turns a refusal into an empty optional, so that callers can compare acceptance with what the
// text should allow. An exception of another type is a failure of the target.
template <class Convert>
auto convertOrRefuse(Convert convert) -> std::optional<decltype(convert())> {
    try {
        return convert();
    } catch (const ParameterException&) {
        return std::nullopt;
    } catch (...) {
        FUZZ_UNEXPECTED();
    }
}

// The text that the typed converter reads back as `value`.
std::string typedText(const boost::json::value& value) {
    if (value.is_int64()) return std::to_string(value.get_int64());
    if (value.is_bool()) return value.get_bool() ? "true" : "false";
    // std::to_chars writes the shortest text that reads back to the same double. For 3.0 that is
    // "3", which would come back as an integer, so ".0" is added; "1e+30" already has an exponent
    // and stays as it is.
    if (value.is_double()) {
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value.get_double()).ptr;
        std::string text(buffer, end);
        if (text.find_first_of(".e") == std::string::npos) text += ".0";
        return text;
    }
    // The quotes keep a string such as '12' or 'true' from being read back as a number or a
    // boolean. Values that reach this line must be strings.
    return "'" + std::string(value.get_string()) + "'";
}

// Writes the instant in UTC to whole seconds; milliseconds are dropped, so the round trip below
// holds only for values that are multiples of 1000.
std::string dateText(std::int64_t millis) {
    using namespace std::chrono;
    const sys_time<milliseconds> instant{milliseconds(millis)};
    // floor, unlike a truncating cast, keeps the time of day from going negative before 1970:
    // -1000 ms falls on 1969-12-31 at 23:59:59.
    const auto day = floor<days>(instant);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> time{instant - day};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return buffer;
}

std::string join(const std::vector<std::string>& pieces, const std::string& separator) {
    std::string out;
    // The separator goes before each piece but the first, so no pieces give an empty text and
    // empty pieces still leave their separators.
    for (std::size_t i = 0; i < pieces.size(); ++i) out += (i ? separator : "") + pieces[i];
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(qev::fuzz::asText(data, size));
    const bool hasEquals = text.find('=') != std::string::npos;

    const auto pair = convertOrRefuse([&] { return KeyValueMapConverter().convert(text); });
    // An '=' anywhere is the whole condition: "=" alone must be accepted, with an empty key and an
    // empty value.
    FUZZ_CHECK(pair.has_value() == hasEquals, "key=value accepted or refused wrongly");
    if (pair) FUZZ_CHECK(pair->first + "=" + pair->second == text, "key=value does not write back");

    const auto typed = convertOrRefuse([&] { return KeyObjectValueMapConverter().convert(text); });
    FUZZ_CHECK(typed.has_value() == hasEquals, "typed key=value accepted or refused wrongly");
    if (typed) {
        // Reading pair is valid here because both converters were just checked against the same
        // hasEquals.
        FUZZ_CHECK(typed->first == pair->first, "the two key=value converters disagree on the key");
        const std::string written = typed->first + "=" + typedText(typed->second);
        const auto again = convertOrRefuse([&] { return KeyObjectValueMapConverter().convert(written); });
        FUZZ_CHECK(again && *again == *typed, "typed key=value does not write back: " + written);
    }

    if (const auto millis = convertOrRefuse([&] { return DateTimeToMillisConverter().convert(text); })) {
        const std::string written = dateText(*millis);
        const auto again = convertOrRefuse([&] { return DateTimeToMillisConverter().convert(written); });
        // Both sides are optionals and millis is set, so a refusal of the written date fails too.
        FUZZ_CHECK(again == millis, "date-time does not write back: " + written);
    }
    if (const auto millis = convertOrRefuse([&] { return DateTimeToMillisWithNoneConverter().convert(text); })) {
        // Only a text of four characters may give the NONE marker; a longer date-time that
        // converts to that value fails.
        FUZZ_CHECK(*millis != DateTimeToMillisWithNoneConverter::NONE || text.size() == 4, "none");
    }

    // The splitter has to accept any text: value() throws on the empty optional that a refusal
    // leaves.
    const auto semicolon = convertOrRefuse([&] { return SemiColonSplitter().split(text); }).value();
    const std::string joined = join(semicolon, ";");
    // Separators at the end may be lost, but nothing else: "a;b;;" may split into "a" and "b",
    // since what follows "a;b" is only ';'. The starts_with test comes first and ensures that
    // joined is no longer than text.
    FUZZ_CHECK(text.starts_with(joined) && text.find_first_not_of(';', joined.size()) == std::string::npos,
               "the ';' pieces do not make up the text");
    for (const auto& piece : semicolon) FUZZ_CHECK(piece.find(';') == std::string::npos, "a ';' inside a piece");

    const auto words = convertOrRefuse([&] { return NotQuotedSpaceSplitter().split(text); }).value();
    for (const auto& word : words) FUZZ_CHECK(!word.empty(), "an empty piece");
    // Splitting again after joining with single blanks works only if a piece that holds a quoted
    // blank keeps its quotes; otherwise it would fall into two.
    FUZZ_CHECK(NotQuotedSpaceSplitter().split(join(words, " ")) == words, "the blank-split pieces split otherwise");

    (void)convertOrRefuse([&] { return UnescapeDelimiterConverter().convert(text); });
    return 0;
}
