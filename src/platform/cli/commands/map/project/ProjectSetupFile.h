#pragma once

#include <boost/json.hpp>
#include <string>

#include "platform/cli/mapmaking/model/ProjectRecords.h"

namespace ostrel::platform::cli::commands::map::project::ProjectSetupFile {

// Checks a setup file's JSON text strictly: an object with at most "configuration", an object (or null) whose keys
// are the project configuration's, with texts where texts belong and enumeration texts spelt exactly. Fails with
// "Can not parse the provided configuration file", the reason nested.
boost::json::object check(const std::string& text);
// The setup body of a checked text.
mapmaking::model::ProjectSetupRequestBody parse(const std::string& text);
// The setup body of a file: its text parsed, or the same failure when it cannot be read.
mapmaking::model::ProjectSetupRequestBody parseConfigFile(const std::string& path);

}  // namespace ostrel::platform::cli::commands::map::project::ProjectSetupFile
