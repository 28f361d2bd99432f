/*
 * Converts principal kinds to and from text through the shared enum helpers.
 */
#include "zri/PrincipalEnum.h"

namespace ostrel::zri {

std::string_view getValue(PrincipalEnum kind) {
    return base::text::enumText(kind);
}

std::string_view getName(PrincipalEnum kind) {
    return base::text::enumName(kind);
}

std::string getValueWithArticle(PrincipalEnum kind) {
    // Of the wire values only "app" takes "an"; "user" begins with a vowel letter but takes "a".
    return (kind == PrincipalEnum::APP ? "an " : "a ") + std::string(getValue(kind));
}

std::optional<PrincipalEnum> fromValue(std::string_view value) {
    return base::text::findEnum<PrincipalEnum>(value);
}

}  // namespace ostrel::zri
