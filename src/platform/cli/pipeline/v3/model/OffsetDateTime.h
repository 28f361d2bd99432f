#pragma once

#include <cstdint>
#include <string>

#include "base/json/DateTimeText.h"
#include "base/json/JsonRecords.h"

namespace ostrel::platform::cli::pipeline::v3::model {

// A date-time with offset as the pipeline service sends it, kept as its instant (read at offset UTC). Written as
// ISO-8601 text in UTC with the seconds always ("2007-12-03T09:15:30Z", a fraction only when not zero); its text form
// leaves zero seconds out ("2007-12-03T09:15Z").
struct OffsetDateTime {
    base::json::TimePoint instant;

    bool operator==(const OffsetDateTime&) const = default;
    std::string toString() const { return base::json::formatDateTime(instant); }
    std::int32_t hashCode() const;
};

base::json::TextFormat<OffsetDateTime> jsonFormat(base::json::FormatTag<OffsetDateTime>);

}  // namespace ostrel::platform::cli::pipeline::v3::model
