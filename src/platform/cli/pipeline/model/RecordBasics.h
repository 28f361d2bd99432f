#pragma once

#include "platform/cli/apiclient/RecordConventions.h"
#include "platform/cli/apiclient/RecordValueTypes.h"

// The record conventions and value types that the records of the version-2 pipeline service use.
namespace ostrel::platform::cli::pipeline::model {

using records::jsonFormat;
using records::OffsetDateTime;
using records::ReadOnly;
using records::Uuid;

}  // namespace ostrel::platform::cli::pipeline::model
