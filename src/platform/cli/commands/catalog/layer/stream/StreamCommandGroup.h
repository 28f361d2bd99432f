#pragma once

#include "platform/cli/CommandGroup.h"

namespace ostrel::platform::cli::commands::catalog::layer::stream {

// "catalog layer stream": the messages of a stream layer. The layer group hands it its local flag; the group of a
// local catalog leaves out `ingest`, which only the platform serves.
class StreamCommandGroup final : public CommandGroup {
public:
    explicit StreamCommandGroup(bool local = false) : local_(local) {}

    std::string getDescription() const override { return "Manages stream layers partitions"; }
    CommandMap createChildCommands() override;

private:
    bool local_;
};

}  // namespace ostrel::platform::cli::commands::catalog::layer::stream
