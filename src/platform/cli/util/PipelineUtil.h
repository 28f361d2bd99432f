#pragma once

#include <string>
#include <string_view>

namespace ostrel::platform::cli {

// The schedule kinds of a pipeline version; the text form of each is its value.
enum class ScheduleType { SCHEDULE_DATA_CHANGE, SCHEDULE_NONE, SCHEDULE_TIME_BASED };

// The parts of the pipeline commands that need neither the run nor a service.
class PipelineUtil {
public:
    // The address named by the runtime-environment deprecation notice.
    static constexpr const char* MIGRATION_GUIDE_URL =
        "https://developer.ostrel.com/documentation/pipelines/topics/runtime-environment-migration.html";

    // The constant whose value is exactly the text; else std::invalid_argument "Invalid value of schedule type: ".
    static ScheduleType scheduleTypeFromValue(std::string_view text);
    static std::string toString(ScheduleType type);

    // The canonical lower-case text of a UUID in the 8-4-4-4-12 form; else std::invalid_argument: "UUID string too
    // large" over 36 characters, "For input string: \"<group>\"" for a group of the right length holding a
    // character that is no hexadecimal digit, "Invalid UUID string: <text>" for any other form.
    static std::string parseUuid(std::string_view text);

    // The deprecation notice of a runtime environment: its id as the service spells it, the calendar dates of the
    // announcement and of the end (empty when none), each line ended by `lineSeparator`.
    static std::string deprecationMessage(std::string_view id, std::string_view announced, std::string_view end,
                                          std::string_view lineSeparator);
};

}  // namespace ostrel::platform::cli
