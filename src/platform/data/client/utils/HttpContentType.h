#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ostrel::platform::data::client {

// The check of an HTTP content type: a media type `type "/" subtype` followed by parameters `; name=value`, with
// tokens as in HTTP header fields and values as tokens or quoted strings; spaces and tabs around the separators.
namespace HttpContentType {

// The parse errors of `text`, in readable form (one per failure found); empty when `text` is a content type.
std::vector<std::string> errors(std::string_view text);
inline bool isValid(std::string_view text) {
    return errors(text).empty();
}
// `text` when it is a content type; else std::invalid_argument "Invalid content type <text>: <errors joined by ','>".
const std::string& requireValid(const std::string& text);

}  // namespace HttpContentType

}  // namespace ostrel::platform::data::client
