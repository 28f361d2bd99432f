#include "platform/cli/validators/ZriResourceValidator.h"

#include <stdexcept>

namespace ostrel::platform::cli {
namespace {

std::optional<zri::PrincipalEnum> kindOf(const zri::ZRI& name) {
    const std::string& resource = name.resource();
    return zri::fromValue(std::string_view(resource).substr(0, resource.find('/')));
}

}  // namespace

void ZriResourceValidator::validateZriResource(const zri::ZRI& zri, const std::set<zri::PrincipalEnum>& kinds) {
    auto kind = kindOf(zri);
    if (!kind || kinds.count(*kind) == 0) {
        throw std::runtime_error("Unexpected ZRI entity type for requested resource : " + zri.toString());
    }
}

bool ZriResourceValidator::validateZriResource(const zri::ZRI& zri, zri::PrincipalEnum kind) {
    auto found = kindOf(zri);
    return found && *found == kind;
}

}  // namespace ostrel::platform::cli
