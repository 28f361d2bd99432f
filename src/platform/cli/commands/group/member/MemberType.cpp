#include "platform/cli/commands/group/member/MemberType.h"

#include <stdexcept>

#include "base/LineSeparator.h"
#include "base/text/Text.h"
#include "platform/cli/exception/ParameterException.h"

namespace ostrel::platform::cli::commands::group::member {

namespace {
constexpr MemberType ALL[] = {MemberType::APP, MemberType::USER, MemberType::INVITE};
}  // namespace

std::string toString(MemberType type) {
    switch (type) {
        case MemberType::APP:
            return "app";
        case MemberType::USER:
            return "user";
        case MemberType::INVITE:
            return "invite";
    }
    return "";
}

MemberType getEnumByValue(const std::string& text) {
    const std::string lower = ::base::text::toLower(text);
    for (const MemberType type : ALL) {
        if (toString(type) == lower) return type;
    }
    throw std::invalid_argument("No member type " + text);
}

void MemberTypeValidator::validate(const std::string&, const std::string& value) const {
    const std::string lower = ::base::text::toLower(value);
    for (const MemberType type : ALL) {
        if (toString(type) == lower) return;
    }
    throw ParameterException("Unsupported group member type " + value + ::base::LINE_SEPARATOR +
                             "Supported values are: [app, user, invite]");
}

}  // namespace ostrel::platform::cli::commands::group::member
