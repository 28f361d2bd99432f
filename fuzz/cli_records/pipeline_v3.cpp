// Pipeline answers of the v3 services of the cli_records target (a part of its table, compiled on its own).
#include <span>

#include "CliRecordCheck.h"
#include "cli_records/parts.h"
#include "platform/cli/pipeline/v3/model/PipelineRecords.h"
#include "platform/cli/pipeline/v3/model/TemplateRecords.h"

namespace qev::fuzz {

using namespace ostrel::platform::cli;
// Joined second, after the 20 project entries, so these take indices 20 to 30: a first byte of 20
// or 73 picks PipelineVersionsList. A new entry here shifts the artifact and pipeline parts behind
// it.
std::span<const RecordCheck> pipelineV3RecordChecks() {
    static const RecordCheck checks[] = {
        &checkCliRecord<pipeline::v3::model::PipelineVersionsList>,
        &checkCliRecord<pipeline::v3::model::PipelinesList>,
        &checkCliRecord<pipeline::v3::model::PipelineOperationsList>,
        &checkCliRecord<pipeline::v3::model::JobsList>,
        &checkCliRecord<pipeline::v3::model::PipelineTemplatesList>,
        &checkCliRecord<pipeline::v3::model::PipelineTemplateVersionsList>,
        &checkCliRecord<pipeline::v3::model::SnapshotList>,
        &checkCliRecord<pipeline::v3::model::RuntimeEnvironmentList>,
        &checkCliRecord<pipeline::v3::model::ResourceProfileList>,
        &checkCliRecord<pipeline::v3::model::LoggingConfiguration>,
        &checkCliRecord<pipeline::v3::model::SchedulerConfiguration>,
    };
    // The caller copies the pointers out of this span; the static array keeps them readable until
    // then.
    return checks;
}

}  // namespace qev::fuzz
