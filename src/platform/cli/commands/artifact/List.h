#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/cli/commands/Hidden.h"
#include "platform/cli/artifact/model/ArtifactRecords.h"

namespace ostrel::platform::cli::commands::artifact {

// "artifact list [filter]": the artifacts visible to the caller, filtered by the command, at most --limit.
class List final : public HiddenList<cli::artifact::model::Artifact> {
public:
    static constexpr std::int32_t PAGE_SIZE = 10000;

    std::string getDescription() const override { return "Lists available artifacts"; }
    std::string getExtendedHelp() const override;

    const Columns<cli::artifact::model::Artifact>& columns() const override;
    void listRows(ExecutionContext& context, RowWriter<cli::artifact::model::Artifact>& rows) override;

protected:
    void declareOptions(CommandOptions& options) override;

private:
    std::string filter_;
    std::optional<std::int32_t> limit_;
};

}  // namespace ostrel::platform::cli::commands::artifact
