#pragma once

#include <memory>
#include <vector>

namespace ostrel::platform::data::local::dataservice::tools::copy {

// A step of a copy (not the command-line command): `execute` does its work and fails with an exception.
class Command {
public:
    virtual ~Command() = default;
    virtual void execute() = 0;
};

using Commands = std::vector<std::unique_ptr<Command>>;

// A command made of ordered steps; `execute` builds the steps once and runs them in order on the caller's thread.
// The first failing step ends the run with its failure; later steps do not run.
class CompositeCommand : public Command {
public:
    // New step objects on every call.
    virtual Commands subCommands() = 0;
    void execute() override;
};

}  // namespace ostrel::platform::data::local::dataservice::tools::copy
