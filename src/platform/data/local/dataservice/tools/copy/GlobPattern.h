#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace re2 {
class RE2;
}

namespace ostrel::platform::data::local::dataservice::tools::copy {

// A path-style glob, compiled once. "/" separates segments on every platform (ids are not file names).
// Syntax: `*` any run of characters but "/", `?` one character but "/", `**` any run including "/", `[...]` one
// character of a set (ranges "a-z", a leading "!" negates, a "]" first in the set is literal, "/" is refused and
// never matched), `{a,b,c}` one of the alternatives (no nesting, no "/" inside), `\` takes the next character
// literally. Case-sensitive; wildcards also match a "." at the start of the text or of a segment. A text is
// accepted when the pattern matches it whole, followed by zero or more "/"; a pattern ending with "/" also accepts
// the text without that "/" (a directory match).
class GlobPattern {
public:
    // Fails with std::invalid_argument "Invalid glob pattern [<pattern>]: <reason> at index <n>".
    explicit GlobPattern(std::string_view pattern);
    ~GlobPattern();
    GlobPattern(const GlobPattern&) = delete;
    GlobPattern& operator=(const GlobPattern&) = delete;

    bool matches(std::string_view text) const;
    // The regular expression (RE2 syntax) the pattern was translated to.
    const std::string& regex() const { return regex_; }

private:
    std::string regex_;
    std::unique_ptr<const re2::RE2> compiled_;
};

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
