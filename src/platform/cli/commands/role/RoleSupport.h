#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/cli/Columns.h"
#include "platform/cli/aaa/project/management/model/RoleRecords.h"
#include "zri/PrincipalEnum.h"
#include "zri/ZRI.h"

// Helpers the role commands share.
namespace ostrel::platform::cli::commands::role {

// The page size of the role listings.
inline constexpr int DEFAULT_LIMIT = 100;

// The text parsed as a resource name whose kind is one of `kinds`; a text that is no resource name fails with the
// parser's error, one of another kind with "Unexpected ZRI entity type for requested resource : <name>".
zri::ZRI parseOfKind(const std::string& text, const std::set<zri::PrincipalEnum>& kinds);

// The columns of a listing of roles: the resource name (padded to the longest plus 10, styled), for the roles of an
// entity their resource padded the same way, and the name; after the rows an empty line and the hint naming
// "qev role show". Without rows the roles of a resource show the header, those of an entity nothing.
Columns<aaa::project::management::model::Role> roleColumns(bool ofAnEntity);

}  // namespace ostrel::platform::cli::commands::role
