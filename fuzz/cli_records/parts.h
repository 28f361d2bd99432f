#pragma once

// The table of the cli_records target, in parts compiled apart: each part instantiates the record round trip for
// its records, so that the parts compile side by side.
#include <span>
#include <string_view>

namespace qev::fuzz {

using RecordCheck = void (*)(std::string_view);

std::span<const RecordCheck> projectRecordChecks();
std::span<const RecordCheck> pipelineV3RecordChecks();
std::span<const RecordCheck> artifactRecordChecks();
std::span<const RecordCheck> pipelineRecordChecks();

}  // namespace qev::fuzz
