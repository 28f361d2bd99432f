#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/cli/CsvCommand.h"
#include "platform/cli/artifact/model/ArtifactRecords.h"

namespace ostrel::platform::cli::commands::artifact {

// "artifact list [filter]": the artifacts visible to the caller, filtered by the command, at most --limit.
class List final : public CsvCommand<cli::artifact::model::Artifact> {
public:
    static constexpr std::int32_t PAGE_SIZE = 10000;

    List() : CsvCommand({.scope = ScopeFeature::OPTION, .json = true}) {}
    std::string getDescription() const override { return "Lists available artifacts"; }
    bool hidden() const override { return true; }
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
