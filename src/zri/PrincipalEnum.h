#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/text/EnumText.h"

namespace ostrel::zri {

// The kinds of principals, in their fixed order.
enum class PrincipalEnum { REALM, USER, APP, ROLE, PROJECT, GROUP, PROVIDER };
BOOST_DESCRIBE_ENUM(PrincipalEnum, REALM, USER, APP, ROLE, PROJECT, GROUP, PROVIDER)

constexpr auto enumWireTexts(PrincipalEnum) {
    using P = PrincipalEnum;
    return base::text::wireTexts<P>({{P::REALM, "realm"},
                                     {P::USER, "user"},
                                     {P::APP, "app"},
                                     {P::ROLE, "role"},
                                     {P::PROJECT, "project"},
                                     {P::GROUP, "group"},
                                     {P::PROVIDER, "samlIdentityProvider"}});
}

// The wire value: "realm", "user", "app", "role", "project", "group", "samlIdentityProvider".
std::string_view getValue(PrincipalEnum kind);

// The constant's name: "REALM", "USER", ...
std::string_view getName(PrincipalEnum kind);

// The value with its English article: "an app", "a user", "a group", ...
std::string getValueWithArticle(PrincipalEnum kind);

// The kind whose value equals the text exactly (case counts); none otherwise.
std::optional<PrincipalEnum> fromValue(std::string_view value);

}  // namespace ostrel::zri
