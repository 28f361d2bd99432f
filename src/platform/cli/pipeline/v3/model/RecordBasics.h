#pragma once

#include "platform/cli/apiclient/RecordConventions.h"
#include "platform/cli/apiclient/RecordValueTypes.h"

// The record conventions and value types that the records of the version-3 pipeline service use.
namespace ostrel::platform::cli::pipeline::v3::model {

using records::jsonFormat;
using records::ReadOnly;

// A date-time with offset as the pipeline service sends it, kept as its instant (read at offset UTC).
using OffsetDateTime = records::OffsetDateTime;

}  // namespace ostrel::platform::cli::pipeline::v3::model
