#pragma once

#include <string>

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
// Runs one wrapper command as runMvnw does; a failure of the file system (as its cause) or a status other than 0 fails
// with the message `failure`.
void runMvnwOrFail(ExecutionContext& context, mvnw::MVNWCommand& command, const std::string& failure);

}  // namespace ostrel::platform::cli::commands::schema
