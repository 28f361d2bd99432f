#include "platform/cli/pipeline/v3/model/OffsetDateTime.h"

#include <string_view>

#include "base/json/JsonWriter.h"

namespace ostrel::platform::cli::pipeline::v3::model {

std::int32_t OffsetDateTime::hashCode() const {
    return static_cast<std::int32_t>(base::json::keyHash(base::json::formatInstant(instant)));
}

base::json::TextFormat<OffsetDateTime> jsonFormat(base::json::FormatTag<OffsetDateTime>) {
    return base::json::TextFormat<OffsetDateTime>(
        [](const OffsetDateTime& dateTime) { return base::json::formatInstant(dateTime.instant); },
        [](std::string_view text) {
            const auto instant = base::json::parseDateTime(text);
            if (!instant) {
                throw base::json::JsonRecordException("", "\"" + std::string(text) + "\" is not an ISO-8601 date-time");
            }
            return OffsetDateTime{*instant};
        });
}

}  // namespace ostrel::platform::cli::pipeline::v3::model
