#include "platform/cli/commands/artifact/ArtifactCommandGroup.h"

#include "platform/cli/commands/artifact/Delete.h"
#include "platform/cli/commands/artifact/Get.h"
#include "platform/cli/commands/artifact/List.h"
#include "platform/cli/commands/artifact/Put.h"
#include "platform/cli/commands/artifact/Show.h"

namespace ostrel::platform::cli::commands::artifact {

ArtifactCommandGroup::ArtifactCommandGroup()
    : Hidden<TableGroup>("Manages artifacts", {{"list", child<List>},
                                               {"show", child<Show>},
                                               {"put", child<Put>},
                                               {"get", child<Get>},
                                               {"delete", child<Delete>}}) {}

}  // namespace ostrel::platform::cli::commands::artifact
