#pragma once

#include "platform/cli/commands/TableGroup.h"

namespace ostrel::platform::cli::commands::permission::access::filter {

// "permission access filter": the access filters available for attachment to a realm.
class FilterCommandGroup final : public TableGroup {
public:
    FilterCommandGroup();
};

}  // namespace ostrel::platform::cli::commands::permission::access::filter
