/*
 * Takes the quiet output straight from the answered filter through the required reader, so it
 * needs a "zri" there.
 */
#include "platform/cli/commands/permission/access/FilterOfEntity.h"

#include "platform/cli/commands/permission/JsonFields.h"

namespace ostrel::platform::cli::commands::permission::access {

std::string FilterOfEntity::formatJsonAsQuiet(const boost::json::object& result) {
    return json_fields::requiredText(result, "zri");
}

}  // namespace ostrel::platform::cli::commands::permission::access
