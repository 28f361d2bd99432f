#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace base::version {

// A text that is not a semantic version.
class SemanticVersionException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A semantic version (major.minor.patch, optional pre-release identifiers after "-", optional build metadata after
// "+"), parsed strictly: no blanks, no leading zeros in numbers, no missing parts. Ordered by precedence; build
// metadata takes no part in the order nor in equality.
class SemanticVersion {
public:
    static SemanticVersion parse(std::string_view text);
    static std::optional<SemanticVersion> tryParse(std::string_view text);

    std::uint64_t major() const { return major_; }
    std::uint64_t minor() const { return minor_; }
    std::uint64_t patch() const { return patch_; }
    const std::vector<std::string>& preRelease() const { return preRelease_; }
    const std::vector<std::string>& build() const { return build_; }

    std::string toString() const;

    std::strong_ordering operator<=>(const SemanticVersion& other) const;
    bool operator==(const SemanticVersion& other) const { return (*this <=> other) == 0; }

private:
    std::uint64_t major_ = 0;
    std::uint64_t minor_ = 0;
    std::uint64_t patch_ = 0;
    std::vector<std::string> preRelease_;
    std::vector<std::string> build_;
};

}  // namespace base::version
