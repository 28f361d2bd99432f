/*
 * Turns optional record values and labels into console text. Absent dates and numbers become empty
 * text, whereas emailOf goes the other way and makes blank text absent.
 */
#include "platform/cli/commands/pipeline/PipelineText.h"

#include "base/LineSeparator.h"
#include "base/json/DateTimeText.h"
#include "base/json/JsonRecords.h"
#include "base/text/Text.h"

namespace ostrel::platform::cli::commands::pipeline {

std::string dateText(const std::optional<records::OffsetDateTime>& value) {
    return value ? base::json::formatInstant(value->instant) : "";
}

// Going through a JSON value keeps the digits the same as in JSON output.
std::string numberText(const std::optional<float>& value) {
    if (!value) return "";
    const boost::json::value json = base::json::toJson(*value);
    return ConsoleFormatHelper::valueText(&json);
}

// The label is padded before it is made bold, so characters added by the styling do not count
// towards the width.
std::string detailLine(const ConsoleFormatHelper& format, std::string_view label, std::string_view value, int width) {
    return format.bold(ConsoleFormatHelper::padRight(label, width)) + std::string(value) + base::LINE_SEPARATOR;
}

std::string doneWithId(std::string_view what, std::string_view id) {
    return std::string(what) + base::LINE_SEPARATOR + "ID: " + std::string(id);
}

std::optional<std::string> emailOf(const std::optional<std::string>& value) {
    if (!value || base::text::isBlank(*value)) return std::nullopt;
    return value;
}

}  // namespace ostrel::platform::cli::commands::pipeline
