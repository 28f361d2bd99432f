#include "platform/cli/util/PipelineUtil.h"

#include <array>
#include <cctype>
#include <stdexcept>

namespace ostrel::platform::cli {

namespace {

struct ScheduleValue {
    ScheduleType type;
    const char* value;
};
constexpr std::array<ScheduleValue, 3> kScheduleValues{{{ScheduleType::SCHEDULE_DATA_CHANGE, "data-change"},
                                                        {ScheduleType::SCHEDULE_NONE, "none"},
                                                        {ScheduleType::SCHEDULE_TIME_BASED, "time"}}};

bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

ScheduleType PipelineUtil::scheduleTypeFromValue(std::string_view text) {
    for (const auto& entry : kScheduleValues) {
        if (text == entry.value) return entry.type;
    }
    throw std::invalid_argument("Invalid value of schedule type: " + std::string(text));
}

std::string PipelineUtil::toString(ScheduleType type) {
    for (const auto& entry : kScheduleValues) {
        if (entry.type == type) return entry.value;
    }
    return "";
}

std::string PipelineUtil::parseUuid(std::string_view text) {
    if (text.size() > 36) throw std::invalid_argument("UUID string too large");
    const std::string invalid = "Invalid UUID string: " + std::string(text);
    constexpr std::array<std::size_t, 5> lengths{8, 4, 4, 4, 12};
    std::string canonical;
    std::size_t start = 0;
    for (std::size_t group = 0; group < lengths.size(); ++group) {
        const std::size_t end = group + 1 < lengths.size() ? text.find('-', start) : text.size();
        if (end == std::string_view::npos) throw std::invalid_argument(invalid);
        const std::string_view digits = text.substr(start, end - start);
        if (digits.size() != lengths[group] || digits.find('-') != std::string_view::npos) {
            throw std::invalid_argument(invalid);
        }
        for (const char c : digits) {
            if (!isHex(c)) throw std::invalid_argument("For input string: \"" + std::string(digits) + "\"");
            canonical += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (group + 1 < lengths.size()) canonical += '-';
        start = end + 1;
    }
    return canonical;
}

std::string PipelineUtil::deprecationMessage(std::string_view id, std::string_view announced, std::string_view end,
                                             std::string_view lineSeparator) {
    std::string text = "The ";
    text.append(id).append(" runtime environment has been deprecated as of ").append(announced);
    text.append(" and support for this runtime will be discontinued after ").append(end).append(lineSeparator);
    text.append("Please update to the latest version using guide - ").append(MIGRATION_GUIDE_URL).append(lineSeparator);
    return text;
}

}  // namespace ostrel::platform::cli
