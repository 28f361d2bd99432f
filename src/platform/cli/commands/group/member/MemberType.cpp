/*
 * Converts member kinds to and from their texts and checks option values with the same case-blind
 * look-up, so a value the validator accepts also converts.
 */
#include "platform/cli/commands/group/member/MemberType.h"

#include <stdexcept>

#include "base/LineSeparator.h"
#include "platform/cli/exception/ParameterException.h"

namespace ostrel::platform::cli::commands::group::member {

std::string toString(MemberType type) {
    // Gives the lower-case wire text, so "App" read by getEnumByValue comes back as "app".
    return std::string(::base::text::enumText(type));
}

MemberType getEnumByValue(const std::string& text) {
    if (const auto type = ::base::text::findEnum<MemberType>(text, ::base::text::LetterCase::Ignore)) return *type;
    throw std::invalid_argument("No member type " + text);
}

void MemberTypeValidator::validate(const std::string&, const std::string& value) const {
    if (::base::text::findEnum<MemberType>(value, ::base::text::LetterCase::Ignore)) return;
    // This list is written by hand and must be kept in step with the enum.
    throw ParameterException("Unsupported group member type " + value + ::base::LINE_SEPARATOR +
                             "Supported values are: [app, user, invite]");
}

}  // namespace ostrel::platform::cli::commands::group::member
