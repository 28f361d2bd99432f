#pragma once

#include "platform/cli/apiclient/RecordValueTypes.h"

namespace ostrel::platform::cli::pipeline::v3::model {

// A date-time with offset as the pipeline service sends it, kept as its instant (read at offset UTC).
using OffsetDateTime = records::OffsetDateTime;

}  // namespace ostrel::platform::cli::pipeline::v3::model
