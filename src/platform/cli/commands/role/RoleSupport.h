#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/cli/Columns.h"
#include "zri/PrincipalEnum.h"
#include "zri/ZRI.h"

// Pieces the role commands share.
namespace ostrel::platform::cli::commands::role {

// The page size of the role listings.
inline constexpr int DEFAULT_LIMIT = 100;

// The text parsed as a resource name whose kind is one of `kinds`; a text that is no resource name fails with the
// parser's error, one of another kind with "Unexpected ZRI entity type for requested resource : <name>".
zri::ZRI parseOfKind(const std::string& text, const std::set<zri::PrincipalEnum>& kinds);

// After a listing of roles: an empty line and the hint naming "qev role show".
std::vector<std::string> roleShowHint(const ListingFrame& frame);

}  // namespace ostrel::platform::cli::commands::role
