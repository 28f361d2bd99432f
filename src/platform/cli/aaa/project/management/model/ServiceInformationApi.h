#pragma once

#include "platform/cli/aaa/project/management/api/ServicesApi.h"

// The service catalogue interface under the names its first callers use.
namespace ostrel::platform::cli::aaa::project::management::model {

using ServicesApi = api::ServicesApi;
using GetServiceInfoQueryParams = api::ServicesApi::GetServiceInfoQueryParams;

}  // namespace ostrel::platform::cli::aaa::project::management::model
