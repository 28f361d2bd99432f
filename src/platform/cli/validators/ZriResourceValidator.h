#pragma once

#include <set>

#include "zri/PrincipalEnum.h"
#include "zri/ZRI.h"

namespace ostrel::platform::cli {

// Checks the kind of identity a resource name names: the part of its resource before the first "/".
class ZriResourceValidator {
public:
    // Fails with std::runtime_error "Unexpected ZRI entity type for requested resource : " + the name's text when
    // the kind is none of the allowed ones (or names no kind).
    static void validateZriResource(const zri::ZRI& zri, const std::set<zri::PrincipalEnum>& kinds);
    // True when the name's kind is that kind; never fails.
    [[nodiscard]] static bool validateZriResource(const zri::ZRI& zri, zri::PrincipalEnum kind);
};

}  // namespace ostrel::platform::cli
