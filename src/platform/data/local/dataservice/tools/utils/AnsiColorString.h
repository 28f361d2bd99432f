#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace ostrel::platform::data::local::dataservice::tools::utils {

// A text with the ANSI select-graphic-rendition sequences to show it with, in the order they were added. Rendered as
// reset, the sequences, the text and reset again. Immutable; equal when text and sequences are equal.
class AnsiColorString {
public:
    AnsiColorString() = default;
    // A plain text without styles (implicit, so a text can be styled in place: AnsiColorString("x").bold()).
    AnsiColorString(std::string string, std::string controlString = {})  // NOLINT(google-explicit-constructor)
        : string_(std::move(string)), controlString_(std::move(controlString)) {}
    AnsiColorString(const char* string) : string_(string) {}  // NOLINT(google-explicit-constructor)

    const std::string& string() const { return string_; }
    const std::string& controlString() const { return controlString_; }

    AnsiColorString bold() const;
    AnsiColorString green() const;
    AnsiColorString yellow() const;

    // ESC "[0m", the sequences, the text, ESC "[0m".
    std::string toString() const;

    bool operator==(const AnsiColorString&) const = default;

private:
    std::string string_;
    std::string controlString_;
};

// The implicit conversions of the copy tool's console code, spelled out.
inline AnsiColorString stringToAnsiColorString(std::string text) {
    return AnsiColorString(std::move(text));
}
inline std::string ansiColorStringToString(const AnsiColorString& value) {
    return value.toString();
}

}  // namespace ostrel::platform::data::local::dataservice::tools::utils

template <>
struct std::hash<ostrel::platform::data::local::dataservice::tools::utils::AnsiColorString> {
    std::size_t operator()(
        const ostrel::platform::data::local::dataservice::tools::utils::AnsiColorString& value) const noexcept {
        auto h = std::hash<std::string>{}(value.string());
        return h ^ (std::hash<std::string>{}(value.controlString()) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
};
