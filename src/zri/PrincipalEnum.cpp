#include "zri/PrincipalEnum.h"

namespace ostrel::zri {

std::string_view getValue(PrincipalEnum kind) {
    switch (kind) {
        case PrincipalEnum::REALM:
            return "realm";
        case PrincipalEnum::USER:
            return "user";
        case PrincipalEnum::APP:
            return "app";
        case PrincipalEnum::ROLE:
            return "role";
        case PrincipalEnum::PROJECT:
            return "project";
        case PrincipalEnum::GROUP:
            return "group";
        case PrincipalEnum::PROVIDER:
            return "samlIdentityProvider";
    }
    return "";
}

std::string_view getName(PrincipalEnum kind) {
    switch (kind) {
        case PrincipalEnum::REALM:
            return "REALM";
        case PrincipalEnum::USER:
            return "USER";
        case PrincipalEnum::APP:
            return "APP";
        case PrincipalEnum::ROLE:
            return "ROLE";
        case PrincipalEnum::PROJECT:
            return "PROJECT";
        case PrincipalEnum::GROUP:
            return "GROUP";
        case PrincipalEnum::PROVIDER:
            return "PROVIDER";
    }
    return "";
}

std::string getValueWithArticle(PrincipalEnum kind) {
    return (kind == PrincipalEnum::APP ? "an " : "a ") + std::string(getValue(kind));
}

std::optional<PrincipalEnum> fromValue(std::string_view value) {
    for (PrincipalEnum kind : PRINCIPAL_KINDS) {
        if (getValue(kind) == value) {
            return kind;
        }
    }
    return std::nullopt;
}

}  // namespace ostrel::zri
