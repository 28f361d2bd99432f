#pragma once

#include "platform/cli/commands/FixedGroup.h"
#include "platform/cli/commands/pipeline/version/Activate.h"
#include "platform/cli/commands/pipeline/version/Copy.h"
#include "platform/cli/commands/pipeline/version/Create.h"
#include "platform/cli/commands/pipeline/version/Delete.h"
#include "platform/cli/commands/pipeline/version/List.h"
#include "platform/cli/commands/pipeline/version/Show.h"
#include "platform/cli/commands/pipeline/version/VersionOperations.h"
#include "platform/cli/commands/pipeline/version/Wait.h"
#include "platform/cli/commands/pipeline/version/job/VersionJobCommandGroup.h"
#include "platform/cli/commands/pipeline/version/log/LogCommandGroup.h"
#include "platform/cli/commands/pipeline/version/operation/OperationCommandGroup.h"

namespace ostrel::platform::cli::commands::pipeline::version {

// "pipeline version": the versions of a pipeline.
class PipelineVersionCommandGroup final : public FixedGroup {
public:
    PipelineVersionCommandGroup()
        : FixedGroup("Manages pipeline versions", {{"create", makeChild<Create>},
                                                   {"copy", makeChild<Copy>},
                                                   {"list", makeChild<List>},
                                                   {"show", makeChild<Show>},
                                                   {"delete", makeChild<Delete>},
                                                   {"activate", makeChild<Activate>},
                                                   {"cancel", makeChild<Cancel>},
                                                   {"deactivate", makeChild<Deactivate>},
                                                   {"pause", makeChild<Pause>},
                                                   {"resume", makeChild<Resume>},
                                                   {"upgrade", makeChild<Upgrade>},
                                                   {"wait", makeChild<Wait>},
                                                   {"job", makeChild<job::VersionJobCommandGroup>},
                                                   {"operation", makeChild<operation::OperationCommandGroup>},
                                                   {"log", makeChild<log::LogCommandGroup>}}) {}
};

}  // namespace ostrel::platform::cli::commands::pipeline::version
