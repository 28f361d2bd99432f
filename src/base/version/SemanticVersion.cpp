/*
 * Parses, prints and orders semantic versions. tryParse does the parsing by cutting the text from
 * the right: build metadata first, then the pre-release, then the three core numbers; parse only
 * turns its empty result into an exception. Identifiers are kept as text, and the comparison
 * relies on the checks made while parsing, above all on numeric pre-release identifiers having no
 * leading zeros.
 */
#include "base/version/SemanticVersion.h"

#include <charconv>

namespace base::version {

namespace {

bool isDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool isIdentifier(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Refuses "01" but takes "0". from_chars reports a value beyond 64 bits as an error, so
// 18446744073709551616 gives none instead of wrapping round.
std::optional<std::uint64_t> number(std::string_view text) {
    if (!isDigits(text) || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Empty pieces are kept, so that "1.0.0-" or "1..0" reaches the callers' checks as an empty part
// and is refused there. The views point into the given text.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) {
        // An empty result marks the first part; this works because parsed identifiers are never
        // empty.
        if (!out.empty()) out += '.';
        out += part;
    }
    return out;
}

}  // namespace

std::optional<SemanticVersion> SemanticVersion::tryParse(std::string_view text) {
    SemanticVersion version;
    std::string_view rest = text;
    // The plus sign must be looked for before the minus sign, since build metadata may hold
    // hyphens: "1.0.0+a-b" has no pre-release.
    if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
        for (auto part : split(rest.substr(plus + 1), '.')) {
            if (!isIdentifier(part)) return std::nullopt;
            version.build_.emplace_back(part);
        }
        rest = rest.substr(0, plus);
    }
    // Only the first hyphen separates; later ones belong to the identifiers, so "1.0.0-a-b" has
    // the single identifier "a-b".
    if (const std::size_t minus = rest.find('-'); minus != std::string_view::npos) {
        for (auto part : split(rest.substr(minus + 1), '.')) {
            if (!isIdentifier(part)) return std::nullopt;
            if (isDigits(part) && part.size() > 1 && part[0] == '0') return std::nullopt;
            version.preRelease_.emplace_back(part);
        }
        rest = rest.substr(0, minus);
    }
    const auto core = split(rest, '.');
    if (core.size() != 3) return std::nullopt;
    const auto major = number(core[0]), minor = number(core[1]), patch = number(core[2]);
    if (!major || !minor || !patch) return std::nullopt;
    version.major_ = *major;
    version.minor_ = *minor;
    version.patch_ = *patch;
    return version;
}

SemanticVersion SemanticVersion::parse(std::string_view text) {
    auto version = tryParse(text);
    if (!version) throw SemanticVersionException("Not a semantic version: \"" + std::string(text) + "\"");
    return *version;
}

std::string SemanticVersion::toString() const {
    std::string out = std::to_string(major_) + "." + std::to_string(minor_) + "." + std::to_string(patch_);
    if (!preRelease_.empty()) out += "-" + join(preRelease_);
    if (!build_.empty()) out += "+" + join(build_);
    return out;
}

std::strong_ordering SemanticVersion::operator<=>(const SemanticVersion& other) const {
    if (auto c = major_ <=> other.major_; c != 0) return c;
    if (auto c = minor_ <=> other.minor_; c != 0) return c;
    if (auto c = patch_ <=> other.patch_; c != 0) return c;
    // A release ranks above its pre-releases.
    if (preRelease_.empty() || other.preRelease_.empty()) {
        // true ranks above false, so the side without a pre-release is the greater; two releases
        // compare equal here.
        return preRelease_.empty() <=> other.preRelease_.empty();
    }
    const std::size_t common = std::min(preRelease_.size(), other.preRelease_.size());
    for (std::size_t i = 0; i < common; ++i) {
        const std::string& a = preRelease_[i];
        const std::string& b = other.preRelease_[i];
        const bool aNumeric = isDigits(a), bNumeric = isDigits(b);
        // Comparing digits as text avoids any limit on their size: "2" is below "11" by length,
        // and "11" below "12" by character.
        if (aNumeric && bNumeric) {
            if (auto c = a.size() <=> b.size(); c != 0) return c;  // no leading zeros: longer is larger
            if (auto c = a <=> b; c != 0) return c;
        } else if (aNumeric != bNumeric) {
            // A numeric identifier ranks below one with letters or hyphens, so "1.0.0-1" comes
            // before "1.0.0-alpha".
            return aNumeric ? std::strong_ordering::less : std::strong_ordering::greater;
        } else if (auto c = a <=> b; c != 0) {
            return c;
        }
    }
    // With all shared identifiers equal, the longer list is the greater: "alpha" comes before
    // "alpha.1".
    return preRelease_.size() <=> other.preRelease_.size();
}

}  // namespace base::version
