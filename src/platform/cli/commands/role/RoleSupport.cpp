#include "platform/cli/commands/role/RoleSupport.h"

#include "platform/cli/validators/ZriResourceValidator.h"

namespace ostrel::platform::cli::commands::role {

zri::ZRI parseOfKind(const std::string& text, const std::set<zri::PrincipalEnum>& kinds) {
    zri::ZRI parsed = zri::ZRI::fromString(text);
    ZriResourceValidator::validateZriResource(parsed, kinds);
    return parsed;
}

std::vector<std::string> roleShowHint(const ListingFrame& frame) {
    return {"", hintLine(frame.format, "qev role show <role ZRI>", "to display more information about a role")};
}

}  // namespace ostrel::platform::cli::commands::role
