/*
 * Turns URL paths and route templates into segment lists and compares them position by position.
 * Both sides go through the same splitter, but only a request path is then percent-decoded,
 * through splitPath. A template is parsed once in its constructor, and match and
 * compareSpecificity then only read the stored segments. The caller passes match the output of
 * splitPath.
 */
#include "base/httpserver/PathTemplate.h"

#include <algorithm>
#include <stdexcept>

#include "base/text/PercentEncoding.h"

namespace base::httpserver {

namespace {

// The views point into the caller's text, which must outlive them. One leading "/" is dropped, so
// "a/b" and "/a/b" split alike, while other empty segments stay: "/a//b/" gives "a", "", "b", "".
std::vector<std::string_view> rawSegments(std::string_view path) {
    std::vector<std::string_view> segments;
    if (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    if (path.empty()) {
        return segments;
    }
    segments.reserve(static_cast<std::size_t>(std::count(path.begin(), path.end(), '/')) + 1);
    for (;;) {
        const auto slash = path.find('/');
        segments.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) {
            break;
        }
        path.remove_prefix(slash + 1);
    }
    return segments;
}

}  // namespace

std::string percentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs two more characters, so a "%2" at the end is copied literally. Skipping
        // both digits keeps decoding to one pass: "%252F" becomes "%2F", not "/".
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = base::text::hexDigitValue(text[i + 1]);
            const int low = base::text::hexDigitValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                decoded += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        decoded += text[i];
    }
    return decoded;
}

std::vector<std::string> splitPath(std::string_view rawPath) {
    // Splitting comes before decoding; the other order would turn an encoded "/" into a separator.
    const auto raw = rawSegments(rawPath);
    std::vector<std::string> segments;
    segments.reserve(raw.size());
    for (const auto segment : raw) {
        segments.push_back(segment.find('%') == std::string_view::npos ? std::string(segment) : percentDecode(segment));
    }
    return segments;
}

PathTemplate::PathTemplate(std::string_view pattern) : pattern_(pattern) {
    const auto parts = rawSegments(pattern);
    segments_.reserve(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto part = parts[i];
        if (part == "*") {
            if (i + 1 != parts.size()) {
                throw std::invalid_argument("\"*\" must be the last segment of the path template " +
                                            std::string(pattern));
            }
            segments_.push_back({Kind::Rest, "*"});
        } else if (part.size() >= 2 && part.front() == '{' && part.back() == '}') {
            // "*" names the rest: a parameter of that name would make it ambiguous.
            if (part == "{*}") {
                throw std::invalid_argument("\"{*}\" names the rest of the path in the path template " +
                                            std::string(pattern));
            }
            segments_.push_back({Kind::Parameter, std::string(part.substr(1, part.size() - 2))});
        } else {
            // Literal text is stored undecoded but compared with decoded segments, so a template
            // writes a blank as " ", not "%20".
            segments_.push_back({Kind::Literal, std::string(part)});
        }
    }
}

std::optional<PathTemplate::Parameters> PathTemplate::match(const std::vector<std::string>& segments) const {
    Parameters parameters;
    std::size_t i = 0;
    for (; i < segments_.size(); ++i) {
        const Segment& segment = segments_[i];
        if (segment.kind == Kind::Rest) {
            std::string rest;
            for (std::size_t k = i; k < segments.size(); ++k) {
                if (k > i) {
                    rest += '/';
                }
                rest += segments[k];
            }
            parameters.emplace_back("*", std::move(rest));
            return parameters;
        }
        if (i >= segments.size()) {
            return std::nullopt;
        }
        if (segment.kind == Kind::Literal) {
            if (segment.text != segments[i]) {
                return std::nullopt;
            }
        } else {
            if (segments[i].empty()) {
                return std::nullopt;
            }
            parameters.emplace_back(segment.text, segments[i]);
        }
    }
    // Without a wildcard the counts must agree, so "/a" does not match "/a/", whose last segment
    // is empty.
    if (i != segments.size()) {
        return std::nullopt;
    }
    return parameters;
}

int PathTemplate::compareSpecificity(const PathTemplate& other) const {
    const std::size_t common = std::min(segments_.size(), other.segments_.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto mine = static_cast<int>(segments_[i].kind);
        const auto theirs = static_cast<int>(other.segments_[i].kind);
        if (mine != theirs) {
            return mine - theirs;
        }
    }
    return 0;
}

}  // namespace base::httpserver
