#pragma once

#include "platform/cli/Columns.h"
#include "platform/cli/lookup/model/API.h"

namespace ostrel::platform::cli::commands::api {

// The columns of a listing of lookup entries: the bold header "API" (40) "version" (20) "base URL", then one row per
// entry, cells padded after one blank and never cut; the base URL is the quiet line; each JSON element of {"apis":
// [...]} is the entry as lookup::model::toJson writes it.
const Columns<lookup::model::API>& apiColumns();

}  // namespace ostrel::platform::cli::commands::api
