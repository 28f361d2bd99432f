#pragma once

#include "platform/cli/ContextNames.h"
#include "platform/cli/util/mvnw/MVNWContext.h"

namespace ostrel::platform::cli::commands::schema {

// The settings of the wrapper runs (qev.mvnw of the program's configuration).
mvnw::MvnwSettings mvnwSettings();

// The services of a wrapper run in this run's context: the user's home folder, the per-user cache folder
// "<ostrel home>/qevcli", the program's version, the run's console, the newest "maven-wrapper-distribution" of the
// artifact service, public downloads over the run's connection, the run's credentials and its teardown.
mvnw::MvnwServices mvnwServices(ExecutionContext& context);

// Runs one wrapper command in a new context of this run; its exit status.
int runMvnw(ExecutionContext& context, mvnw::MVNWCommand& command);

}  // namespace ostrel::platform::cli::commands::schema
