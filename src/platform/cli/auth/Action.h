#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/text/EnumText.h"

namespace ostrel::platform::cli::auth {

// The actions of a permission, each with its identifier in the platform's permission model. The delete action is
// DELETE_: a system header (<arpa/nameser_compat.h>) defines DELETE as a macro.
BOOST_DEFINE_ENUM_CLASS(Action, READ_RESOURCE, WRITE_RESOURCE, MANAGE_RESOURCE, SHARE_RESOURCE, MODIFY_RESOURCE, READ,
                        WRITE, MANAGE, UPDATE, DELETE_, SHARE)
constexpr auto enumWireTexts(Action) {
    return base::text::wireTextsInOrder<Action>({"readResource", "writeResource", "manageResource", "shareResource",
                                                 "modifyResource", "read", "write", "manage", "update", "delete",
                                                 "share"});
}

// The action's identifier ("readResource").
std::string_view toString(Action action);
// The action whose identifier is `text`, exact; std::invalid_argument "Unexpected value 'text'" for any other text
// ("Unexpected value 'null'" for none).
Action actionFromValue(const std::optional<std::string_view>& text);

}  // namespace ostrel::platform::cli::auth
