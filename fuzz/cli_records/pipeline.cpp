// Pipeline and migration answers of the cli_records target (a part of its table, compiled on its own).
#include <span>

#include "CliRecordCheck.h"
#include "cli_records/parts.h"
#include "platform/cli/pipeline/model/PipelineRecords.h"
#include "platform/cli/pipeline/model/PipelineVersion.h"
#include "platform/cli/pipeline/model/RuntimeRecords.h"
#include "platform/cli/pipeline_migration/model/MigrationRecords.h"

namespace qev::fuzz {

using namespace ostrel::platform::cli;
// This part is joined last and takes indices 42 to 52 of 53. A first byte of 42 picks Pipeline,
// and 255 picks PipelineTemplate, as 255 % 53 is 43. An entry added at the end here leaves the
// other indices alone but still changes the modulus.
std::span<const RecordCheck> pipelineRecordChecks() {
    static const RecordCheck checks[] = {
        &checkCliRecord<pipeline::model::Pipeline>,
        &checkCliRecord<pipeline::model::PipelineTemplate>,
        &checkCliRecord<pipeline::model::ModelPackage>,
        &checkCliRecord<pipeline::model::ZriResponse>,
        &checkCliRecord<pipeline::model::PipelineVersion>,
        &checkCliRecord<pipeline::model::LoggingConfiguration>,
        &checkCliRecord<pipeline::model::RuntimeEnvironments>,
        &checkCliRecord<pipeline::model::ResourceProfiles>,
        &checkCliRecord<pipeline::model::Snapshot>,
        &checkCliRecord<pipeline_migration::model::MigrationDetails>,
        &checkCliRecord<pipeline_migration::model::MigrationReportResponse>,
    };
    // The array is static, so the span handed out does not dangle.
    return checks;
}

}  // namespace qev::fuzz
