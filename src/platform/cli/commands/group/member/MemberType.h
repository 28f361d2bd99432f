#pragma once

#include <boost/describe.hpp>
#include <string>

#include "base/text/EnumText.h"
#include "platform/cli/converters/IStringConverter.h"
#include "platform/cli/validators/IParameterValidator.h"

namespace ostrel::platform::cli::commands::group::member {

// The kinds of group members, by their wire texts.
enum class MemberType { APP, USER, INVITE };
BOOST_DESCRIBE_ENUM(MemberType, APP, USER, INVITE)
constexpr auto enumWireTexts(MemberType) {
    return ::base::text::wireTextsInLowerCase<MemberType>();
}

// "app", "user" or "invite".
std::string toString(MemberType type);
// The kind named by the text in any letter case; any other text fails with std::invalid_argument.
MemberType getEnumByValue(const std::string& text);

// Refuses a --type value that names no member kind.
class MemberTypeValidator final : public IParameterValidator {
public:
    void validate(const std::string& name, const std::string& value) const override;
};

class MemberTypeConverter final : public IStringConverter<MemberType> {
public:
    MemberType convert(const std::string& value) const override { return getEnumByValue(value); }
};

}  // namespace ostrel::platform::cli::commands::group::member
