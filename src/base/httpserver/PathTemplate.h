#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace base::httpserver {

// Splits a raw (still encoded) URL path into its segments, each percent-decoded once: "/a/b%2Fc/" gives "a",
// "b/c" and "" (an encoded "/" never splits). The root "/" and the empty path have no segments. A "%" that does
// not start a valid escape is kept as it is. "+" stays "+" (it means a blank only in query texts).
std::vector<std::string> splitPath(std::string_view rawPath);

// Percent-decodes a text once.
std::string percentDecode(std::string_view text);

// A path template, matched segment by segment: literal segments match the decoded segment exactly,
// "{name}" matches any one segment that is not empty and binds it to name, and a last segment "*" matches the
// rest of the path (no segment or several) and binds the decoded rest, joined with "/", to "*" (so "{*}" is refused).
class PathTemplate {
public:
    explicit PathTemplate(std::string_view pattern);

    using Parameters = std::vector<std::pair<std::string, std::string>>;

    std::optional<Parameters> match(const std::vector<std::string>& segments) const;

    // Orders templates by how specific they are, segment by segment: a literal before a parameter before the
    // rest wildcard; negative when this one is more specific.
    int compareSpecificity(const PathTemplate& other) const;

    const std::string& pattern() const { return pattern_; }
    // The number of segments before a last "*"; nothing without one.
    std::optional<std::size_t> restPosition() const {
        if (segments_.empty() || segments_.back().kind != Kind::Rest) return std::nullopt;
        return segments_.size() - 1;
    }

private:
    enum class Kind { Literal, Parameter, Rest };
    struct Segment {
        Kind kind;
        std::string text;
    };

    std::string pattern_;
    std::vector<Segment> segments_;
};

}  // namespace base::httpserver
