#pragma once

#include "base/json/DateTimeText.h"

namespace ostrel::platform::data::client::model {

// A date-time with the offset and zone it was given in (creation and modification times). Two values are equal only
// when instant, offset and zone all match, that is when local date-time, offset and zone match: the same instant in
// two zones gives two different values. Its text form is base::json::formatZonedDateTime.
using ZonedDateTime = base::json::ZonedDateTime;

}  // namespace ostrel::platform::data::client::model
