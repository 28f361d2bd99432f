#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/text/EnumText.h"
#include "platform/cli/apiclient/RecordValueTypes.h"
#include "platform/cli/util/ConsoleFormatHelper.h"

namespace ostrel::platform::cli::commands::pipeline {

// The description of the --email option of the commands that create and change pipelines.
inline constexpr const char* EMAIL_DESCRIPTION =
    "A single contact e-mail address for the pipeline\n  We strongly recommend using a 'distribution list' or 'group' "
    "e-mail address rather than a personal e-mail address";

// The text of an optional value, the empty text when absent.
inline std::string textOf(const std::optional<std::string>& value) {
    return value.value_or("");
}
template <class T>
std::string textOf(const T& value) requires requires {
    value->toString();
}
{ return value ? std::string(value->toString()) : ""; }

// The wire text of an optional enumeration value, the empty text when absent.
template <class T>
std::string enumTextOf(const T& value) requires std::is_enum_v<std::remove_cvref_t<decltype(*value)>> {
    return value ? std::string(base::text::enumText(*value)) : std::string();
}

// A date-time as the JSON mapper writes it, the empty text when absent.
std::string dateText(const std::optional<records::OffsetDateTime>& value);
template <class T>
std::string dateText(const T& value) requires requires {
    value.get();
}
{ return dateText(value.get()); }

// A number as the JSON mapper writes it, the empty text when absent.
std::string numberText(const std::optional<float>& value);

// A detail line: the label in bold padded to `width`, the value and a line break.
std::string detailLine(const ConsoleFormatHelper& format, std::string_view label, std::string_view value, int width);

// "<what> has been <done>", a line break, "ID: " and the id.
std::string doneWithId(std::string_view what, std::string_view id);

// The email of a pipeline: none for an absent or blank value.
std::optional<std::string> emailOf(const std::optional<std::string>& value);

}  // namespace ostrel::platform::cli::commands::pipeline
