#pragma once

#include "platform/cli/aaa/project/management/model/ProjectMemberRecords.h"

// The project members and role holders that the project-management service answers with: one definition, beside the
// project commands that read them.
namespace ostrel::platform::cli::aaa::project::management::model {

using ProjectMember = commands::project::model::ProjectMember;
using ProjectMemberListWithPageToken = commands::project::model::ProjectMemberListWithPageToken;
using RoleEntity = commands::project::model::RoleEntity;
using RoleEntityPageWToken = commands::project::model::RoleEntityPageWToken;

}  // namespace ostrel::platform::cli::aaa::project::management::model
