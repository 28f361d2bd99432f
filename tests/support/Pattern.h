#pragma once

#include <gmock/gmock.h>

#include <regex>
#include <string>

namespace qev::test {

// Whether the whole text matches the regular expression (std::regex, ECMAScript): the matchers of GoogleTest take
// only its simple expressions on Windows, with no character classes or counts.
MATCHER_P(MatchesPattern, pattern, std::string(negation ? "doesn't match " : "matches ") + pattern) {
    return std::regex_match(std::string(arg), std::regex(pattern));
}

}  // namespace qev::test
