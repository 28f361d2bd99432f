#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel::zri {

// The kinds of principals, in their fixed order.
enum class PrincipalEnum { REALM, USER, APP, ROLE, PROJECT, GROUP, PROVIDER };

inline constexpr std::array<PrincipalEnum, 7> PRINCIPAL_KINDS = {
    PrincipalEnum::REALM,   PrincipalEnum::USER,  PrincipalEnum::APP,     PrincipalEnum::ROLE,
    PrincipalEnum::PROJECT, PrincipalEnum::GROUP, PrincipalEnum::PROVIDER};

// The wire value: "realm", "user", "app", "role", "project", "group", "samlIdentityProvider".
std::string_view getValue(PrincipalEnum kind);

// The constant's name: "REALM", "USER", ...
std::string_view getName(PrincipalEnum kind);

// The value with its English article: "an app", "a user", "a group", ...
std::string getValueWithArticle(PrincipalEnum kind);

// The kind whose value equals the text exactly (case counts); none otherwise.
std::optional<PrincipalEnum> fromValue(std::string_view value);

}  // namespace ostrel::zri
